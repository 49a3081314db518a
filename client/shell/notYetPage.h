#pragma once
// The plain page a frame not built yet leaves in its place: the centred text "该功能暂未开放".
// For a school-match tab the placeholder is a frame of its own with one "关闭" button that sends
// "CLOSE", so such a tab can always be closed.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "client/pages/pageFrames.h"

class TNotYetPage : public QWidget {
public:
    explicit TNotYetPage(QWidget* Parent = nullptr) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("NotYetPage"));
        auto* column = new QVBoxLayout(this);
        Label = new QLabel(Text(), this);
        Label->setAlignment(Qt::AlignCenter);
        column->addWidget(Label, 1);
    }
    static QString Text() { return QStringLiteral("该功能暂未开放"); }

    QLabel* Label = nullptr;
};

// A school-match frame in a tab whose real frame is not there.
class TNotYetSchoolMatch : public pages::TSchoolMatchFrame {
public:
    explicit TNotYetSchoolMatch(QWidget* Parent) : FPage(new TNotYetPage(Parent))
    {
        CloseButton = new QPushButton(QStringLiteral("关闭"), FPage);
        CloseButton->setObjectName(QStringLiteral("NotYetClose"));
        FPage->layout()->addWidget(CloseButton);
        QObject::connect(CloseButton, &QPushButton::clicked, FPage, [this] {
            QString word = QStringLiteral("CLOSE");
            Raise(FOnSendOut, word);
        });
    }
    ~TNotYetSchoolMatch() override { delete FPage.data(); }

    QWidget* Widget() override { return FPage; }
    void SetOnSendOut(TSendOut Handler) override { FOnSendOut = std::move(Handler); }
    void Init() override {}
    void SetTest(const QString&) override {}
    void SetLunci(int32_t) override {}
    void SetGameid(int32_t) override {}
    void SetServerInfo(const QString&, int32_t, const QString&, const QString&) override {}
    void SetUserFile(const QString&) override {}

    QPushButton* CloseButton = nullptr;

private:
    QPointer<TNotYetPage> FPage;
    TSendOut FOnSendOut;
};
