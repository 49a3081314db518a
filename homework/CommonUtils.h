#pragma once
// Small helpers every part of the homework program uses: the information box, folders, text
// splitting, time texts, the zoom of a tile, waiting while the window stays alive, lists of
// owned objects, stream bytes and whole-text patterns.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/streams.h"

class QWidget;

namespace homework {

// A modal information box with Caption as its title (through the message service, so tests
// answer it with the recorder).
void ShowInfoBox(const QString& Text, const QString& Caption);

// Creates Folder with every missing parent; nothing when it exists.
void EnsureDirectory(const QString& Folder);

// The pieces of Text between occurrences of Separator, the last one included even when empty;
// an empty Text gives no pieces.
QStringList SplitByText(const QString& Text, const QString& Separator);

// The seconds of a seek bar's word "pos " + a whole number; false for any other word.
bool ReadSeekWord(const QString& Msg, int32_t& Seconds);

// Seconds as the frames show and report them: whole, halves to the even number.
int32_t RoundSeconds(double Seconds);

// The part of Text before its first "." (all of it when there is none).
QString GetFileMainName(const QString& Text);

// Seconds truncated to whole seconds: "m:s" without leading zeros when ShortForm is set and the
// time is under an hour, "hh:mm:ss" otherwise.
QString FormatSeconds(bool ShortForm, double Seconds);

// The content of Stream from its start; none gives the empty array.
QByteArray StreamToBytes(const TMemoryStream* Stream);

// Whether the first non-empty match of Pattern in Text has a group (the whole match counted)
// that equals all of Text. A pattern that does not compile matches nothing.
bool IsWholeRegexMatch(const QString& Text, const QString& Pattern);

// Keeps the UI's pending events flowing until Milliseconds have passed since the call.
void DelayWithMessages(int Milliseconds);

// Grows Control over 0.1 s, linearly, by the factor (width + 40) / width in both directions,
// its top left corner moving 20 pixels up and left (40 pixels wider around its centre); the
// geometry before the zoom is remembered until Control is back there.
void ZoomInControl(QWidget* Control);
// Brings a zoomed Control back to its remembered geometry over 0.1 s.
void ZoomOutControl(QWidget* Control);
// Stops a running zoom of Control and puts a zoomed Control back at its remembered geometry
// at once; one that is not zoomed stays where it is.
void ResetZoom(QWidget* Control);

// A text list whose items may each carry an object the list owns (the stores' search results).
template <class T> class TObjectStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString& Strings(int Index) const { return FItems[Index].first; }
    T* Objects(int Index) const { return FItems[Index].second.get(); }
    void AddObject(const QString& Text, std::unique_ptr<T> Object)
    {
        FItems.emplace_back(Text, std::move(Object));
    }
    // Takes the object of an item out of the list, leaving the item without one.
    std::unique_ptr<T> ExtractObject(int Index) { return std::move(FItems[Index].second); }
    // Frees every object and removes every item.
    void Clear() { FItems.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
};

// Frees the object of every item and empties the list; with FreeList the list itself too.
// No list: nothing.
template <class T> void FreeObjectList(std::unique_ptr<TObjectStringList<T>>& List, bool FreeList)
{
    if (!List)
        return;
    List->Clear();
    if (FreeList)
        List.reset();
}

} // namespace homework
