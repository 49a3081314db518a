#pragma once
// How a page of the homework program places the frames it opens. Each frame lies in a layer
// of the host's area; the host, not the frame, gives the layer the area's whole rectangle and
// keeps it so on every resize. The layer shown is the only one shown: every other layer of the
// host, and the host's own content beneath them, is hidden. A layer stays open until it is
// closed; closing the one shown brings back the layer opened before it that is still open, or
// the host's own content when none is.

#include <QObject>
#include <QString>
#include <vector>

class QWidget;

namespace homework {

class TFrameHost : public QObject {
public:
    // Layers cover Area, whose child the host is. Base, children of Area, are the host's own
    // content (its tiles, its background): they fill Area too and show while no layer is open.
    explicit TFrameHost(QWidget* Area, std::vector<QWidget*> Base = {});

    // A new hidden layer, a child of the area, named Name.
    QWidget* AddLayer(const QString& Name);
    // Frame, a child of the area, becomes a layer of its own: placed by the host and hidden
    // until it is shown.
    void AddFrame(QWidget* Frame);
    // Puts Frame into Layer, filling it; Frame is shown within it.
    static void Fill(QWidget* Layer, QWidget* Frame);

    // Layer (one of this host's) fills the area, comes in front and shows; every other layer
    // and the base are hidden. A layer already open moves to the top of the open ones.
    void Show(QWidget* Layer);
    // Hides Layer and closes it; when it was the one shown, the last layer still open shows
    // again, or the base.
    void Close(QWidget* Layer);

    // The layer shown, or none while the base shows.
    QWidget* Shown() const;
    bool IsOpen(const QWidget* Layer) const;
    const std::vector<QWidget*>& Layers() const { return FLayers; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Every layer and the base to the area's rectangle.
    void place();
    // The top open layer shown, all others and (unless none is open) the base hidden.
    void showTop();

    QWidget* FArea;
    std::vector<QWidget*> FBase;
    std::vector<QWidget*> FLayers;
    std::vector<QWidget*> FOpen; // in the order they were shown, the last on top
};

} // namespace homework
