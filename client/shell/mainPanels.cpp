// The floating panels of the main window: the parent view, the challenge reminder, the
// announcement panel, the registrations, the sign-in and the transient notice.
#include "client/shell/mainPanels.h"

#include "common/rowFields.h"
#include "platform/rtl/sysUtils.h"

namespace {

constexpr int32_t ParentPanelLow = 73;
constexpr int32_t ParentPanelOneButton = 105;
constexpr int32_t ParentPanelTwoButtons = 137;

// The lobby's name of the mirror a child's status names.
QString ChildServerCaption(int32_t Status)
{
    switch (Status) {
    case 2:
        return QStringLiteral("电信服务器一");
    case 3:
        return QStringLiteral("全网服务器");
    case 5:
        return QStringLiteral("电信服务器二");
    default:
        return QString();
    }
}

} // namespace

TParentView ParentViewOfLines(const QStringList& Lines, const QString& Text, int32_t Height)
{
    TParentView view;
    view.Text = Text;
    view.Height = Height;
    const QString inClass = QStringLiteral("您的孩子目前在语音教室听课");
    for (const QString& line : Lines) {
        TRowFields fields(line, u'`', true);
        int32_t status = 0;
        if (!fields.NextInt(status))
            return view;
        if (status == -3) {
            view.Height = ParentPanelLow;
            view.Text = QStringLiteral("非法的家长账号");
            continue;
        }
        if (status == -2) {
            view.Height = ParentPanelLow;
            view.Text = QStringLiteral("您的孩子目前不在线");
            view.Shown = true;
            continue;
        }
        if (status == -1) {
            view.Text = inClass;
            view.Shown = true;
            view.Height = view.Clicks.empty()       ? ParentPanelLow
                          : view.Clicks.size() == 1 ? ParentPanelOneButton
                                                    : ParentPanelTwoButtons;
            continue;
        }
        if (status != 0 && status != 2 && status != 3 && status != 5)
            continue;
        TclickInfo click;
        click.clicktype = status;
        click.childuserid = fields.Next();
        if (status == 0) {
            fields.Next(); // not used
            click.ip = fields.Next();
            click.port = fields.Next();
            click.clickname = fields.Next();
            if (!fields.NextInt(click.gameid) || !fields.NextInt(click.lunci))
                return view;
        } else {
            if (view.Text != inClass)
                view.Text = QStringLiteral("您的孩子目前在:");
            click.clickname = ChildServerCaption(status);
        }
        if (view.Clicks.size() < 2) {
            view.Clicks.push_back(click);
            view.Height = view.Clicks.size() == 1 ? ParentPanelOneButton : ParentPanelTwoButtons;
        }
        view.Shown = true;
    }
    return view;
}

int32_t WenziPanelHeight(qsizetype Length)
{
    if (Length < 50)
        return 150;
    if (Length < 100)
        return 200;
    if (Length < 200)
        return 300;
    return 400;
}

QString RegistrationFailMessage(const QString& Code)
{
    static const char16_t* const messages[] = {
        u"报名已截止，报名失败！",         u"你的勇气值低于100，报名失败！",
        u"金币不足，报名失败！",           u"报名人数已满，报名失败！",
        u"级别与比赛限制不符，报名失败！", u"你已报名，无需重复报名！",
        u"你不能参加本次比赛，报名失败！",
    };
    int32_t code = -1;
    if (TryStrToInt(Trim(Code), code) && code >= 0 && code <= 6)
        return QString::fromUtf16(messages[code]);
    return QStringLiteral("报名失败！");
}

TRegistrationReply RegistrationReplyOf(const QString& Reply)
{
    QString rest = Trim(Reply), word;
    CutFirstField(rest, u' ', word);
    TRegistrationReply reply;
    if (word == QStringLiteral("success")) {
        // A gold count that is no whole number leaves the user's gold as it was.
        reply.HasGold = TryStrToInt(Trim(rest), reply.Gold);
        reply.ButtonText = QStringLiteral("取消报名");
        reply.Message = QStringLiteral("报名成功！请准时参加比赛！");
    } else if (word == QStringLiteral("qxsuccess")) {
        reply.Message = QStringLiteral("取消报名成功！");
        reply.ButtonText = QStringLiteral("我要报名");
    } else if (word == QStringLiteral("fail")) {
        reply.Message = RegistrationFailMessage(rest);
    }
    return reply;
}
