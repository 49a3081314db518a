/*
 * Turns a reply's text into issue records and shows them as rows with an open and a delete button.
 * LoadHistoryWorkSeries parses into FHistoryWorkSeriesList, which owns the issues, and ShowRows
 * rebuilds the list box from it; each row carries a raw pointer to its issue, so the rows must be
 * rebuilt whenever the issues are replaced. Deleting takes two steps: the click asks the user and
 * hands the serial number to the arranging frame, and ResponseToDeleteOperation removes the row
 * remembered in between. The serieslist helpers keep no state and work on whichever list they are
 * given.
 */
#include "homework/HistoryWorkSeriesF.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include "common/myUtils.h"
#include "homework/ArrangeF.h"
#include "platform/ui/messageBox.h"

namespace homework {

bool ParseHistoryWorkSeries(const QString& Body,
                            std::vector<std::unique_ptr<THistoryWorkSeries>>& Out)
{
    // Fields are cut off the front of this working copy, so rest is what is still to be read.
    // White space alone ends the loop: a line break after the last issue starts no further one.
    QString rest = Body;
    while (!rest.trimmed().isEmpty()) {
        QString title, grade, date, problems, serial, classId, schoolId;
        for (QString* field : {&title, &grade, &date, &problems, &serial, &classId, &schoolId})
            trimmed::CutFirstField(rest, QLatin1Char('~'), *field);
        // Checked before the issue is built, so a bad date leaves no half-filled issue in Out.
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return false;
        auto series = std::make_unique<THistoryWorkSeries>();
        series->Title = title;
        series->Grade = grade;
        series->ArrangeDate = day;
        series->SeriesNumber = serial;
        series->ClassRoomID = classId;
        series->SchoolID = schoolId;
        series->HasSubmit = true;
        while (!problems.trimmed().isEmpty()) {
            QString entry, source, package, file;
            trimmed::CutFirstField(problems, QLatin1Char('|'), entry);
            trimmed::CutFirstField(entry, QLatin1Char('`'), source);
            // The work id is everything after the source, so it is taken before the next two cuts
            // use it up: "s`p`f" gives source s, WorkID "p`f", PackageName "p.dat" and FileName f.
            const QString workId = entry.trimmed();
            trimmed::CutFirstField(entry, QLatin1Char('`'), package);
            trimmed::CutFirstField(entry, QLatin1Char('`'), file);
            auto work = std::make_unique<TSingleHomeWork>();
            work->FileSource = source;
            work->WorkID = workId;
            work->PackageName = package + QStringLiteral(".dat");
            work->FileName = file;
            work->BelongTo = serial;
            series->AddHomework(std::move(work));
        }
        Out.push_back(std::move(series));
    }
    return true;
}

void ParseClassRoomReply(const QString& Body, TObjectStringList<TClassRoomItem>& Out)
{
    QString rest = Body;
    while (!rest.trimmed().isEmpty()) {
        QString name, id;
        trimmed::CutFirstField(rest, QLatin1Char('~'), name);
        trimmed::CutFirstField(rest, QLatin1Char('~'), id);
        auto room = std::make_unique<TClassRoomItem>();
        room->ClassroomName = name;
        room->ClassroomID = id;
        Out.AddObject(id, std::move(room));
    }
}

namespace serieslist {

void StyleList(TSkinListBox& List, const QString& Title, const QString& Grade,
               const QString& Classroom, const QString& Date)
{
    List.ItemHeight = 50;
    List.DesignWidth = 800;
    QFont font = List.font();
    font.setPixelSize(15);
    // The second value picks the text: -1 is the row's Caption, 0 to 2 its Detail entries, which
    // the frames fill with grade, class and date. The places belong to a design row 800 wide: the
    // date ends at 670, the open button takes 680 to 730 and the delete button 740 to 790.
    List.Labels = {
        {Title, -1, QRect(20, 0, 300, 50), font, QColor(0x33, 0x33, 0x33)},
        {Grade, 0, QRect(330, 0, 110, 50), font, QColor(0x66, 0x66, 0x66)},
        {Classroom, 1, QRect(440, 0, 120, 50), font, QColor(0x66, 0x66, 0x66)},
        {Date, 2, QRect(560, 0, 110, 50), font, QColor(0x66, 0x66, 0x66)},
    };
    // The open button: the list draws and reports it.
    List.ButtonRect = QRect(680, 10, 50, 30);
    QImage open(50, 30, QImage::Format_ARGB32_Premultiplied);
    open.fill(QColor(0x2D, 0x8A, 0xBE));
    QPainter p(&open);
    p.setPen(Qt::white);
    p.drawText(open.rect(), Qt::AlignCenter, QStringLiteral("查看"));
    // Ended before the picture is handed over, because Qt makes a deep copy of an image that a
    // painter is still active on.
    p.end();
    List.ButtonPicture = open;
    QImage band(8, 50, QImage::Format_ARGB32_Premultiplied);
    band.fill(QColor(0xF4, 0xF8, 0xFB));
    // Shares its pixels with band only until the fill below, which detaches it, so band keeps its
    // own colour.
    QImage band2 = band;
    band2.fill(Qt::white);
    List.Backgrounds = {band, band2};
}

// Must run after every AddItems, since the buttons are children of the row widgets and go with
// them. Each button captures its index by value when made, so a list that loses a row needs its
// buttons made anew.
void AddDeleteButtons(TSkinListBox& List, const std::function<void(int32_t)>& OnDelete)
{
    const QRect design(740, 10, 50, 30);
    for (int32_t i = 0; i < List.Count(); ++i) {
        TSkinListRow* row = List.Row(i);
        if (!row)
            continue;
        auto* button = new QPushButton(QStringLiteral("删除"), row);
        button->setObjectName(QStringLiteral("delete"));
        button->setGeometry(List.Placed(design, row->width()));
        QObject::connect(button, &QPushButton::clicked, row, [OnDelete, i] { OnDelete(i); });
        button->show();
    }
}

} // namespace serieslist

namespace {

void PlaceHistoryControls(QWidget* Owner, QWidget* List, QWidget* Text)
{
    List->setGeometry(Owner->rect());
    Text->setGeometry(Owner->rect());
}

} // namespace

THistoryWorkSeriesFrame::THistoryWorkSeriesFrame(TArrangeFrame* Arrange, QWidget* AOwner)
    : QWidget(AOwner), FArrange(Arrange)
{
    ulbox_historyArranged = new TSkinListBox(this);
    ulbox_historyArranged->setObjectName(QStringLiteral("ulbox_historyArranged"));
    serieslist::StyleList(*ulbox_historyArranged, QStringLiteral("ulab_title"),
                          QStringLiteral("ulab_grade"), QStringLiteral("ulab_classroom"),
                          QStringLiteral("ulab_date"));
    ulbox_historyArranged->OnButtonClick = [this](int32_t Index, const TSkinListItem&) {
        SkinFMXButton2Click(Index);
    };
    txt_historyArranged = new QLabel(QStringLiteral("暂无布置历史作业"), this);
    txt_historyArranged->setAlignment(Qt::AlignCenter);
    txt_historyArranged->hide();
    // Placed here as well as in resizeEvent, as no resize has reached the frame yet.
    PlaceHistoryControls(this, ulbox_historyArranged, txt_historyArranged);
}

THistoryWorkSeriesFrame::~THistoryWorkSeriesFrame() = default;

void THistoryWorkSeriesFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlaceHistoryControls(this, ulbox_historyArranged, txt_historyArranged);
}

// A body that is not empty replaces the old issues even if parsing stops part-way. ShowRows must
// follow in every case, because clear() frees the issues that the old rows still point to.
bool THistoryWorkSeriesFrame::LoadHistoryWorkSeries(const QString& work)
{
    bool read = true;
    if (!work.isEmpty()) {
        FHistoryWorkSeriesList.clear();
        read = ParseHistoryWorkSeries(work, FHistoryWorkSeriesList);
    }
    ShowRows();
    return read;
}

void THistoryWorkSeriesFrame::ShowRows()
{
    ulbox_historyArranged->Clear();
    // The row numbers start afresh, so a delete still waiting for its answer is forgotten;
    // otherwise that answer would take a row out of the new list.
    FCurrentDeleteHistoryArrangedIndex = -1;
    if (FHistoryWorkSeriesList.empty()) {
        ulbox_historyArranged->hide();
        txt_historyArranged->show();
        return;
    }
    ulbox_historyArranged->show();
    txt_historyArranged->hide();
    QList<TSkinListItem> rows;
    rows.reserve(qsizetype(FHistoryWorkSeriesList.size()));
    for (const auto& series : FHistoryWorkSeriesList) {
        // Without an arranging frame, or for a class id it does not know, the issue is shown as
        // "全部". The name is also stored in the issue.
        TClassRoomItem* room =
            FArrange ? FArrange->GetClassroomNameByID(series->ClassRoomID) : nullptr;
        series->ClassRoomName = room ? room->ClassroomName : QStringLiteral("全部");
        TSkinListItem row;
        row.Caption = series->Title;
        row.Detail[0] = series->Grade;
        row.Detail[1] = series->ClassRoomName;
        row.Detail[2] = series->ArrangeDate.toString(QStringLiteral("yyyy-MM-dd"));
        // Read before the append, so the size equals this row's index: rows 0, 1, 2 get 0, 1, 0.
        row.IconIndex = int32_t(rows.size() % 2);
        row.Data = series.get();
        rows.append(row);
    }
    ulbox_historyArranged->AddItems(rows);
    serieslist::AddDeleteButtons(*ulbox_historyArranged,
                                 [this](int32_t Index) { SkinFMXButton1Click(Index); });
}

void THistoryWorkSeriesFrame::SkinFMXButton1Click(int32_t Index)
{
    if (Index < 0 || Index >= ulbox_historyArranged->Count())
        return;
    // The issue is taken from the row, not from FHistoryWorkSeriesList by index, as the two part
    // once a row is removed: with issues A, B, C and row 1 gone, row 1 shows C while entry 1 is
    // still B.
    const auto* series = static_cast<THistoryWorkSeries*>(ulbox_historyArranged->Item(Index).Data);
    FCurrentDeleteHistoryArrangedIndex = Index;
    if (MessageDlg(QStringLiteral("是否确定删除该期作业？"), TMsgButtons::OKCancel) != mrOk)
        return;
    if (FArrange && series)
        FArrange->DeleteOneHistoryWorkSeries(series->SeriesNumber);
}

void THistoryWorkSeriesFrame::SkinFMXButton2Click(int32_t Index)
{
    if (Index < 0 || Index >= ulbox_historyArranged->Count() || !FArrange)
        return;
    // The frame keeps ownership; the pointer holds until the next body that is not empty is
    // loaded.
    FArrange->OpenHistoryHomework(
        static_cast<THistoryWorkSeries*>(ulbox_historyArranged->Item(Index).Data));
}

void THistoryWorkSeriesFrame::ResponseToDeleteOperation(bool isSuccess)
{
    // Taken and cleared at once, so that a second answer to the same request removes nothing.
    const int32_t index = FCurrentDeleteHistoryArrangedIndex;
    FCurrentDeleteHistoryArrangedIndex = -1;
    if (!isSuccess || index < 0 || index >= ulbox_historyArranged->Count())
        return;
    // The issue itself stays in the list until the next reply; only its row goes.
    QList<TSkinListItem> rows;
    for (int32_t i = 0; i < ulbox_historyArranged->Count(); ++i) {
        if (i != index)
            rows.append(ulbox_historyArranged->Item(i));
    }
    ulbox_historyArranged->Clear();
    if (rows.isEmpty()) {
        ulbox_historyArranged->hide();
        txt_historyArranged->show();
        return;
    }
    ulbox_historyArranged->AddItems(rows);
    serieslist::AddDeleteButtons(*ulbox_historyArranged,
                                 [this](int32_t Index) { SkinFMXButton1Click(Index); });
}

} // namespace homework
