#pragma once
// The two lists of a teacher's issues inside the arranging frame: the issues submitted to the
// web service (read from its reply) and the issues still waiting in the local store. Each row
// shows title, grade, class and date, with an open and a delete button.

#include <QDate>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "homework/skinList.h"

namespace homework {

class TArrangeFrame;

// Reads the list of submitted issues: seven "~"-separated fields per issue (title, grade,
// date "yyyy-MM-dd", problems, serial number, class id, school id), the problems "|"-separated
// entries of source, package main name and file name cut at "`". Answers false when a date is
// not "yyyy-MM-dd": the parsing stops there and Out keeps the issues read before it.
bool ParseHistoryWorkSeries(const QString& Body,
                            std::vector<std::unique_ptr<THistoryWorkSeries>>& Out);

// Reads the teacher's classes: names and ids, all "~"-separated, name, id, name, id, …; each
// pair becomes a class keyed by its id, in reply order.
void ParseClassRoomReply(const QString& Body, TObjectStringList<TClassRoomItem>& Out);

// What both lists share: the row labels (caption, detail, detail 1, detail 2 under the names
// given), the open button drawn by the list, and a delete button on every row.
namespace serieslist {
void StyleList(TSkinListBox& List, const QString& Title, const QString& Grade,
               const QString& Classroom, const QString& Date);
// Puts a delete button on every row of List; a click reports the row's index.
void AddDeleteButtons(TSkinListBox& List, const std::function<void(int32_t)>& OnDelete);
} // namespace serieslist

class THistoryWorkSeriesFrame : public QWidget {
public:
    THistoryWorkSeriesFrame(TArrangeFrame* Arrange, QWidget* AOwner);
    ~THistoryWorkSeriesFrame() override;

    // Parses a reply body and shows its issues; an empty body shows the list as it is. False
    // when the body was malformed (the issues before the fault are shown).
    bool LoadHistoryWorkSeries(const QString& work);
    // The outcome of the pending delete request.
    void ResponseToDeleteOperation(bool isSuccess);

    // The delete (asks, then asks the arranging frame) and open buttons of row Index.
    void SkinFMXButton1Click(int32_t Index);
    void SkinFMXButton2Click(int32_t Index);

    int32_t Count() const { return int32_t(FHistoryWorkSeriesList.size()); }
    const THistoryWorkSeries* Series(int32_t Index) const
    {
        return FHistoryWorkSeriesList[size_t(Index)].get();
    }
    int32_t PendingDeleteIndex() const { return FCurrentDeleteHistoryArrangedIndex; }

    TSkinListBox* ulbox_historyArranged;
    QLabel* txt_historyArranged;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ShowRows();

    TArrangeFrame* FArrange;
    std::vector<std::unique_ptr<THistoryWorkSeries>> FHistoryWorkSeriesList;
    int32_t FCurrentDeleteHistoryArrangedIndex = -1;
};

} // namespace homework
