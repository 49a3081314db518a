#pragma once
// The issues kept in the local homework store and not yet submitted: the signed-in account's
// and those without a creator, newest first, each to be opened or deleted.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <memory>

#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "homework/skinList.h"

namespace homework {

class TArrangeFrame;
class TWorkSeriesDBHelper;

class TLocalWorkSeriesFrame : public QWidget {
public:
    TLocalWorkSeriesFrame(TArrangeFrame* Arrange, QWidget* AOwner);
    ~TLocalWorkSeriesFrame() override;

    // Reads the account's issues from the store and shows them.
    void LoadLocalWorkSeries(TWorkSeriesDBHelper* dbHelper, const QString& UserID);

    // The delete and open buttons of row Index.
    void SkinFMXButton1Click(int32_t Index);
    void SkinFMXButton3Click(int32_t Index);

    int32_t Count() const { return FWorkSeriesList ? FWorkSeriesList->Count() : 0; }

    TSkinListBox* ulbx_showArranged;
    QLabel* txt_showArranged;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ShowEmpty(bool Empty);

    TArrangeFrame* FArrange;
    std::unique_ptr<TObjectStringList<TWorkSeries>> FWorkSeriesList;
    TWorkSeriesDBHelper* FDBHelper = nullptr;
};

} // namespace homework
