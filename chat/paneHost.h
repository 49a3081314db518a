#pragma once
// A host of panes: every pane it holds fills its whole area, follows its size, and at most one
// pane is shown at a time; showing one hides every other. The chat tool's window is built of
// such hosts (the right area under its title bar, the detail panes, the lists of the middle
// column, and each area that holds one frame), so no pane places itself against its owner.

#include <QWidget>
#include <vector>

class QResizeEvent;

namespace chat {

class TPaneHost : public QWidget {
public:
    explicit TPaneHost(QWidget* Parent = nullptr);

    // Pane becomes a child of the host, filling it; hidden, unless Show makes it the one
    // shown. Pane is returned.
    template <class T> T* AddPane(T* Pane, bool Show = false)
    {
        addPane(Pane, Show);
        return Pane;
    }
    // Pane (one of the host's) shown in front, every other pane hidden.
    void ShowPane(QWidget* Pane);
    // Every pane hidden.
    void HidePanes();
    // The pane shown; null when none is.
    QWidget* Shown() const;
    bool Holds(const QWidget* Pane) const;
    const std::vector<QWidget*>& Panes() const { return FPanes; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // A pane that goes away leaves the host's list.
    void childEvent(QChildEvent* Event) override;

private:
    void addPane(QWidget* Pane, bool Show);

    std::vector<QWidget*> FPanes; // children of the host, in the order added
};

} // namespace chat
