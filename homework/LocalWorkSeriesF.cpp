/*
 * Shows the issues of the local store as rows and passes open and delete clicks to the arranging
 * frame. LoadLocalWorkSeries fetches the issues into FWorkSeriesList, which owns them, and fills
 * the list box with rows that point into it. A delete is settled within the click: the arranging
 * frame answers at once, and the remaining rows are put back without the deleted one. Whenever no
 * row is left, a text takes the place of the list.
 */
#include "homework/LocalWorkSeriesF.h"

#include <QResizeEvent>

#include "homework/ArrangeF.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/LogUtils.h"

namespace homework {

TLocalWorkSeriesFrame::TLocalWorkSeriesFrame(TArrangeFrame* Arrange, QWidget* AOwner)
    : QWidget(AOwner), FArrange(Arrange)
{
    ulbx_showArranged = new TSkinListBox(this);
    ulbx_showArranged->setObjectName(QStringLiteral("ulbx_showArranged"));
    serieslist::StyleList(*ulbx_showArranged, QStringLiteral("ulab_lArrangedTitle"),
                          QStringLiteral("ulab_lArrangedGrade"),
                          QStringLiteral("ulab_lArrangedClassroom"),
                          QStringLiteral("ulab_lArrangedDate"));
    ulbx_showArranged->OnButtonClick = [this](int32_t Index, const TSkinListItem&) {
        SkinFMXButton3Click(Index);
    };
    txt_showArranged = new QLabel(QStringLiteral("暂无已选题目"), this);
    txt_showArranged->setAlignment(Qt::AlignCenter);
    txt_showArranged->hide();
}

TLocalWorkSeriesFrame::~TLocalWorkSeriesFrame() = default;

void TLocalWorkSeriesFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    ulbx_showArranged->setGeometry(rect());
    txt_showArranged->setGeometry(rect());
}

void TLocalWorkSeriesFrame::ShowEmpty(bool Empty)
{
    ulbx_showArranged->setVisible(!Empty);
    txt_showArranged->setVisible(Empty);
}

void TLocalWorkSeriesFrame::LoadLocalWorkSeries(TWorkSeriesDBHelper* dbHelper,
                                                const QString& UserID)
{
    FDBHelper = dbHelper;
    // This frees the issues that the current rows point to, so the rows must be cleared before any
    // of them is used again. If the search then throws, the list stays null and is shown as empty.
    FWorkSeriesList.reset();
    if (FDBHelper) {
        try {
            FWorkSeriesList = FDBHelper->SearchWorkSeriesByDate(QString(), UserID);
        } catch (const std::exception& e) {
            TLogger::GetInstance().d(QStringLiteral("LocalWorkSeries"), this,
                                     QString::fromUtf8(e.what()));
        }
    }
    ulbx_showArranged->Clear();
    if (!FWorkSeriesList || FWorkSeriesList->Count() == 0) {
        ShowEmpty(true);
        return;
    }
    ShowEmpty(false);
    QList<TSkinListItem> rows;
    for (int i = 0; i < FWorkSeriesList->Count(); ++i) {
        TWorkSeries* series = FWorkSeriesList->Objects(i);
        TSkinListItem row;
        row.Caption = series->Title;
        row.Detail[0] = series->Grade;
        // The lookup only decides whether the class is known; the name shown is the one stored
        // with the issue.
        const bool known = FArrange && FArrange->GetClassroomNameByID(series->ClassRoomID);
        row.Detail[1] = known ? series->ClassRoomName : QStringLiteral("全部");
        row.Detail[2] = series->ArrangeDate.toString(QStringLiteral("yyyy-MM-dd"));
        row.IconIndex = i % 2;
        row.Data = series;
        rows.append(row);
    }
    ulbx_showArranged->AddItems(rows);
    serieslist::AddDeleteButtons(*ulbx_showArranged,
                                 [this](int32_t Index) { SkinFMXButton1Click(Index); });
    ulbx_showArranged->ScrollToTop();
}

void TLocalWorkSeriesFrame::SkinFMXButton1Click(int32_t Index)
{
    if (Index < 0 || Index >= ulbx_showArranged->Count() || !FArrange)
        return;
    const auto* series = static_cast<TWorkSeries*>(ulbx_showArranged->Item(Index).Data);
    // If the arranging frame answers false, the row stays.
    if (!series || !FArrange->DeleteOneLocalWorkSeries(*series))
        return;
    // The rows are copied out before Clear and added again, so that indexes and delete buttons
    // agree: with row 1 of three deleted, the former row 2 becomes row 1 and its new button
    // reports 1. The deleted issue stays in FWorkSeriesList, so Count() still includes it and the
    // other rows' pointers hold.
    QList<TSkinListItem> rows;
    for (int32_t i = 0; i < ulbx_showArranged->Count(); ++i) {
        if (i != Index)
            rows.append(ulbx_showArranged->Item(i));
    }
    ulbx_showArranged->Clear();
    if (rows.isEmpty()) {
        ShowEmpty(true);
        return;
    }
    ulbx_showArranged->AddItems(rows);
    serieslist::AddDeleteButtons(*ulbx_showArranged, [this](int32_t I) { SkinFMXButton1Click(I); });
}

void TLocalWorkSeriesFrame::SkinFMXButton3Click(int32_t Index)
{
    if (Index < 0 || Index >= ulbx_showArranged->Count() || !FArrange)
        return;
    const auto* series = static_cast<TWorkSeries*>(ulbx_showArranged->Item(Index).Data);
    if (series)
        FArrange->OpenOneLocalWorkSeries(*series);
}

} // namespace homework
