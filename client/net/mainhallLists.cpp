// The lobby's two lists: rebuilding the rows from the collections, the user list's filters,
// painting headers and rows, the column under the mouse and the clicks.

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <array>
#include <span>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "client/net/mainhallRows.h"
#include "common/myUtils.h"
#include "common/selfListView.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFile.h"
#include "platform/ui/scrollBar.h"

namespace {

// Column widths in per cent of a row's width.
constexpr std::array<int, 8> UserColumns = {5, 15, 10, 10, 15, 10, 30, 5};
// The eight user shares and the seven game shares each add up to 100, so width given to one column
// has to be taken from another. The painting and the column lookup under the mouse read the same
// tables, which keeps a clickable column under its drawn cell.
constexpr std::array<int, 7> GameColumns = {5, 10, 29, 29, 12, 8, 7};
// The index of the last share in UserColumns. The header text, the row picture, the hand cursor
// and the click test depend on it, so a column inserted before it means changing this number and
// the literal indices in paintUserRow.
constexpr int ChallengeColumn = 7;
constexpr int WatchColumn = 6;
constexpr float RowHeight = 25;

// The score of a position of the range boxes.
int32_t rangeScore(int32_t Position)
{
    // The result is the middle of a band that admittedByFilter stretches from 100 below to 99
    // above. Position 0 covers 0 to 199, position 1 covers 1000 to 1199, and from position 2 on
    // the bands join: 2000 to 2199, 2200 to 2399 and so on. A box without a choice has index -1
    // and counts as position 0.
    if (Position <= 0)
        return 100;
    if (Position == 1)
        return 1100;
    // Position 7 gives 2100 + 200 * 5 = 3100 and position 23 gives 6300. PresetRange works this
    // step backwards, so both formulas have to change together.
    return 2100 + 200 * (Position - 2);
}

// These values are built through QColor's QRgb constructor, which ignores the leading alpha byte
// and makes the colour solid.
const QColor OwnColour(0xFFE3D34B);
const QColor FriendColour(0xFFD999AE);
const QColor BlockedColour(0xFFA5A2A4);
const QColor HeaderColour(0xFFEAEBED);
const QColor HeaderTextColour(0xFF00649E);
const QColor NameColour(0xFF3333CC);
const QColor TextColour(0xFF333333);
const QColor PlaceColour(0xFFCC6666);

// Tells paintUserRow which roles get no challenge picture: 1 to 6 and 9. Role 0, 7 and 8 pass on
// to the remaining checks there.
bool playsNothing(int32_t Role)
{
    return (Role >= 1 && Role <= 6) || Role == 9;
}

} // namespace

// --- Rebuilding ---

void TmainhallFrame::RebuildUserList()
{
    // Throws all rows away and builds them again from AllUsers, carrying the scroll position and
    // the selection over. The selection is carried by username, since the row objects themselves
    // do not survive the rebuild.
    if (!WorkListView)
        return;
    try {
        const double scroll = ScrollBar1->Value();
        QString selectedName;
        // The name is copied out before ClearAll, because afterwards the selected row can no
        // longer be asked for it.
        if (WorkListView->Selected && WorkListView->Selected->Data())
            selectedName = static_cast<TSingleUser*>(WorkListView->Selected->Data())->username;
        WorkListView->ClearAll();
        AllItemList.clear();
        FUserRows.clear();
        FUserRows.reserve(AllUsers.size());
        // listChanged calls Invalidate on these remembered rows. Left as they were, they would
        // point at rows that have just been cleared.
        FLastUserHover = FLastUserSelected = nullptr;

        const TSingleUser* self = FindUserById(selfUserId);
        // Without the user's own entry the filters have nothing to compare with, so the list stays
        // empty. This return comes before NowCanClick is switched off, so clicks are not left
        // blocked.
        if (AllUsers.empty() || !self)
            return;
        // UserRowMouseUp ignores clicks while this is false, so no click is handled against a
        // half-built list.
        NowCanClick = false;
        // paintUserHeader subtracts the same 14; with different numbers the titles would drift
        // away from the cells. The lower limit of 1 keeps the width positive in a list that is
        // still very narrow.
        const float width = float(std::max(1, WorkListView->width() - 14));
        for (const THallUserEntry& e : AllUsers) {
            TSingleUser* user = e.User.get();
            // The user's own row skips the filter and is shown in every list type.
            if (user != self && !admittedByFilter(*user, *self))
                continue;
            user->Itemtype = 1;
            // The row carries the user as its data pointer and calls back into this frame for
            // painting, mouse moves and clicks. The callbacks read the user through that pointer,
            // so a row must not be used after its user is gone.
            lobbyrows::TLobbyRow* r = lobbyrows::AddRow(
                *WorkListView, AllItemList, user, width, RowHeight,
                [this](TListObject* S, QPainter& C, const QRectF& D) { paintUserRow(S, C, D); },
                [this](TSelfListItem* R, float X) { UserRowMouseMove(R, X); },
                [this](TSelfListItem* R, TMouseButton B) { UserRowMouseUp(R, B); });
            FUserRows.emplace(user, r);
            if (!selectedName.isEmpty() && user->username == selectedName)
                WorkListView->Selected = r;
        }
        // Recording the restored selection here makes the next listChanged see no change for it,
        // so the fresh row is not invalidated a second time.
        FLastUserSelected = WorkListView->Selected;
        // The number counts the rows that passed the filter, not all the users in AllUsers.
        Label5->setText(QStringLiteral("当前窗口人数:") + QString::number(AllItemList.size()));
        ScrollBar1->SetValue(scroll);
        WorkListView->Repaint();
    } catch (...) {
    }
    // Placed after the catch so that clicks work again even when the rebuild was cut short by an
    // exception.
    NowCanClick = true;
}

void TmainhallFrame::RebuildGameList()
{
    // Works like RebuildUserList, but without a filter: each entry of AllMatches gets a row. The
    // selection is carried over by match id, and NowCanClick is not involved because
    // GameRowMouseUp does not look at it.
    if (!GameListView)
        return;
    try {
        const double scroll = ScrollBar2->Value();
        int32_t selectedId = -1;
        // Kept apart from selectedId, so that the starting value -1 is not compared with real ids
        // when nothing was selected.
        const bool hadSelection = GameListView->Selected && GameListView->Selected->Data();
        if (hadSelection)
            selectedId = static_cast<TSingleMatch*>(GameListView->Selected->Data())->id;
        GameListView->ClearAll();
        AllGameList.clear();
        FLastGameHover = FLastGameSelected = nullptr;
        // The 15 has to agree with the one in paintGameHeader, or the headings and the cells no
        // longer line up.
        const float width = float(std::max(1, GameListView->width() - 15));
        for (const THallGameEntry& e : AllMatches) {
            TSingleMatch* match = e.Match.get();
            lobbyrows::TLobbyRow* r = lobbyrows::AddRow(
                *GameListView, AllGameList, match, width, RowHeight,
                [this](TListObject* S, QPainter& C, const QRectF& D) { paintGameRow(S, C, D); },
                [this](TSelfListItem* R, float X) { GameRowMouseMove(R, X); },
                [this](TSelfListItem* R, TMouseButton B) { GameRowMouseUp(R, B); });
            if (hadSelection && match->id == selectedId)
                GameListView->Selected = r;
        }
        FLastGameSelected = GameListView->Selected;
        Text5->setText(QStringLiteral("对局列表( ") + QString::number(AllGameList.size()) +
                       QStringLiteral(" 对局进行中)"));
        ScrollBar2->SetValue(scroll);
        GameListView->Repaint();
    } catch (...) {
    }
}

bool TmainhallFrame::admittedByFilter(const TSingleUser& User, const TSingleUser& Self) const
{
    // Type 0 goes on to the score filters below; types 1 to 3 decide at once and ignore the combo
    // boxes. An unknown type admits nobody, which leaves just the user's own row from
    // RebuildUserList.
    switch (CurListType) {
    case 0:
        break;
    case 1:
        return User.groupid == selfSchoolId;
    case 2:
        // One list shows friends and blocked users together; paintUserRow tells them apart by
        // background.
        return BlackList.contains(User.username) || FriendList.contains(User.username);
    case 3:
        // Roles 2 and 3 are admitted from any school, role 1 only from the user's own.
        return User.roleid == 2 || User.roleid == 3 ||
               (User.roleid == 1 && User.groupid == selfSchoolId);
    default:
        return false;
    }
    const int32_t score = User.levelscore;
    // Index 1 admits users near the user's own score. Below 3200 that is a fixed band, so with
    // 1500 points the list shows 1000 to 2199.
    if (ComboBox18->currentIndex() == 1) {
        const int32_t own = Self.levelscore;
        int32_t low = 0, high = -1;
        if (own < 0) {
            return false;
        } else if (own < 1000) {
            high = 999;
        } else if (own < 2200) {
            low = 1000;
            high = 2199;
        } else if (own < 3200) {
            low = 2200;
            high = 3199;
        } else {
            // From 3200 up the band moves with the user but does not reach below 3200. With 3300
            // points it is 3200 to 3599, with 3600 points 3300 to 3899.
            low = std::max(3200, own - 300);
            high = own + 299;
        }
        return score >= low && score <= high;
    }
    if (ComboBox18->currentIndex() == 2) {
        // The two boxes may be set in either order; the smaller position becomes the lower end.
        const int32_t a = std::min(ComboBox19->currentIndex(), ComboBox20->currentIndex());
        const int32_t b = std::max(ComboBox19->currentIndex(), ComboBox20->currentIndex());
        // Positions 1 and 3 give 1100 - 100 = 1000 and 2300 + 99 = 2399. When the upper box stands
        // on its last entry the range is opened to 10000 instead of ending at that entry's band.
        const int32_t low = rangeScore(a) - 100;
        const int32_t high = b == ComboBox19->count() - 1 ? 10000 : rangeScore(b) + 99;
        return score >= low && score <= high;
    }
    return true;
}

// Switches the user list to another type. The score boxes are shown for type 0 alone, as the other
// types do not read them; their choice is kept while hidden and applies again on return.
// CurListType has to be set first, since the button colours and the rebuild both read it.
void TmainhallFrame::SetListType(int32_t Type)
{
    CurListType = Type;
    ComboBox18->setVisible(Type == 0);
    jibieLayout->setVisible(Type == 0 && ComboBox18->currentIndex() == 2);
    colourListButtons();
    RebuildUserList();
}

// Button i stands for list type i: the current one gets red text, the others blue. The palette is
// changed on a copy and set back, so the button's other colours stay.
void TmainhallFrame::colourListButtons()
{
    QPushButton* buttons[4] = {Button4, Button5, Button6, Button7};
    for (int i = 0; i < 4; ++i) {
        QPalette p = buttons[i]->palette();
        p.setColor(QPalette::ButtonText,
                   i == CurListType ? QColor(0xFFFF0000) : QColor(0xFF0000FF));
        buttons[i]->setPalette(p);
    }
}

// Choosing index 2 presets the two range boxes around the user's own score each time, before the
// list is rebuilt from them. With any other index the range boxes are hidden.
void TmainhallFrame::FilterChanged()
{
    if (ComboBox18->currentIndex() == 2) {
        PresetRange();
        jibieLayout->setVisible(CurListType == 0);
    } else {
        jibieLayout->hide();
    }
    RebuildUserList();
}

void TmainhallFrame::PresetRange()
{
    const TSingleUser* self = FindUserById(selfUserId);
    // Without an own entry the boxes keep their positions.
    if (!self)
        return;
    const int32_t s = self->levelscore;
    int32_t from, to;
    // Positions 0 to 2 stand for 0 to 2199 and positions 3 to 7 for 2200 to 3199, the outer limits
    // of the fixed bands in admittedByFilter.
    if (s < 2200) {
        from = 0;
        to = 2;
    } else if (s < 3200) {
        from = 3;
        to = 7;
    } else {
        // c is the position whose band holds the score, and the range reaches two positions to
        // each side. With 3450 points c = 450 / 200 + 7 = 9, whose band is 3400 to 3599, so the
        // boxes go to 7 and 11. Both ends stop at position 23.
        const int32_t c = (s - 3000) / 200 + 7;
        from = std::min(c - 2, 23);
        to = std::min(c + 2, 23);
    }
    // The two boxes change without sending signals, so no handler sees a state where just one of
    // them is set. FilterChanged rebuilds the list once afterwards.
    const QSignalBlocker block19(ComboBox19), block20(ComboBox20);
    ComboBox19->setCurrentIndex(from);
    ComboBox20->setCurrentIndex(to);
}

// Packs a user into one line of 15 fields parted by semicolons, the form ShowUserMenu is given.
// Fields 8, 11, 13 and 15 are constants; they hold their places, so dropping one would shift the
// fields behind it.
QString TmainhallFrame::UserRowText(const TSingleUser& User)
{
    const QChar sep(u';');
    return QString::number(User.ID) + sep + User.username + sep + User.aliasname + sep + User.rank +
           sep + QString::number(User.levelscore) + sep + QString::number(User.wins) + sep +
           QString::number(User.lost) + sep + u'0' + sep + QString::number(User.groupid) + sep +
           User.where + sep + u'0' + sep + QString::number(User.roleid) + sep + u'1' + sep +
           QString::number(User.brave) + sep + u'0';
}

// --- The mouse ---

void TmainhallFrame::UserRowMouseMove(TSelfListItem* Row, float X)
{
    // The column is remembered because the click handler gets no X position. UserRowMouseUp relies
    // on the last mouse move having set it.
    CurUserColumnSelect = lobbyrows::ColumnAt(UserColumns, Row->Width(), X);
    WorkListView->SetCursor(CurUserColumnSelect == ChallengeColumn ? TCursor::crHandPoint
                                                                   : TCursor::crDefault);
}

void TmainhallFrame::GameRowMouseMove(TSelfListItem* Row, float X)
{
    // GameRowMouseUp reads this column in the same way, so the hand cursor and the reaction to a
    // click agree.
    CurGameColumnSelect = lobbyrows::ColumnAt(GameColumns, Row->Width(), X);
    GameListView->SetCursor(CurGameColumnSelect == WatchColumn ? TCursor::crHandPoint
                                                               : TCursor::crDefault);
}

void TmainhallFrame::UserRowMouseUp(TSelfListItem* Row, TMouseButton Button)
{
    if (!NowCanClick || !Row->Data())
        return;
    // A copy, so that the fields read further down stay valid if the user's entry changes while a
    // menu or message box is open.
    const TSingleUser user = *static_cast<TSingleUser*>(Row->Data());
    // The right button opens the menu in any column; what follows concerns the challenge column.
    if (Button == Qt::RightButton) {
        ShowUserMenu(UserRowText(user));
        return;
    }
    if (CurUserColumnSelect != ChallengeColumn)
        return;
    if (selfRoleID == 6) {
        ShowMessage(QStringLiteral("家长帐号,禁止挑战！"));
        return;
    }
    if (!ChallengeSendAllowed) {
        ShowMessage(QStringLiteral("请不要频繁发出挑战申请！"));
        return;
    }
    // For role 0 an own game that is still running forbids a new challenge. Rooms opened by
    // RejoinGame and StartChallengeGame have gameType 1, watched games have 2, and an ended game
    // has -1, so the last two do not block.
    if (selfRoleID == 0) {
        for (const auto& room : LocalRooms) {
            if (room->gameType == 1) {
                ShowMessage(
                    QStringLiteral("你有对局还在进行中，请先结束对局，再向其他小朋友发出挑战！"));
                return;
            }
        }
    }
    // This is a warning and not a refusal: with 79 the message appears and the challenge still
    // goes on.
    if (selfBrave < 80)
        MessageDlg(QStringLiteral("你的勇气低于80，挑战其他小棋手时可能被拒绝！请熟悉平台操作，"
                                  "谨守棋道规范！"),
                   TMsgButtons::OK, QStringLiteral("警告"));
    if (user.canDare)
        ChallengeUser(user.ID);
}

void TmainhallFrame::GameRowMouseUp(TSelfListItem* Row, TMouseButton)
{
    // Any mouse button works here, as long as the last mouse move was over the watch column.
    if (!Row->Data() || CurGameColumnSelect != WatchColumn)
        return;
    watchGame(static_cast<TSingleMatch*>(Row->Data())->id);
}

void TmainhallFrame::listChanged(TSelfListView* List)
{
    // Rows keep their pictures; the rows whose hover or selection changed are painted again.
    const bool users = List == WorkListView;
    // The references below pick the pair of remembered rows that belongs to the list, so one
    // refresh routine serves three lists. An unknown list would pick the game list's pair, but the
    // test before the refresh calls keeps that pair untouched.
    const bool search = List == searchListView;
    TCustomSelfListItem*& hover = users    ? FLastUserHover
                                  : search ? FLastSearchHover
                                           : FLastGameHover;
    TCustomSelfListItem*& selected = users    ? FLastUserSelected
                                     : search ? FLastSearchSelected
                                              : FLastGameSelected;
    // Invalidates the row that lost the state and the row that gained it; equal pointers mean
    // nothing to do. Last must point to a living row or be null, which is why the rebuilds reset
    // it.
    const auto refresh = [](TCustomSelfListItem*& Last, TCustomSelfListItem* Now) {
        if (Last == Now)
            return;
        if (Last)
            Last->Invalidate();
        if (Now)
            Now->Invalidate();
        Last = Now;
    };
    if (List == WorkListView || List == GameListView || search) {
        refresh(hover, List->MouseInItem);
        refresh(selected, List->Selected);
    }
    List->Repaint();
}

// --- Painting ---

const QImage& TmainhallFrame::picture(const QString& Relative) const
{
    // Each picture is loaded at its first use and then kept under its relative path. An empty
    // image is kept as well, so a picture that could not be read is not tried again at every
    // repaint.
    auto it = FPictures.find(Relative);
    if (it == FPictures.end())
        it = FPictures.insert(Relative, LoadPicture(ProgramPath(Relative)));
    return *it;
}

void TmainhallFrame::paintUserHeader(QPainter& Canvas, const QRectF& DST)
{
    // The background fills the whole header, while the cells use the width of the rows, so the
    // strip at the right edge stays plain.
    Canvas.fillRect(DST, HeaderColour);
    const QRectF cells(DST.left(), DST.top(), std::max(1, WorkListView->width() - 14),
                       DST.height());
    Canvas.setFont(FUserHeaderFont);
    // Seven titles are enough for eight columns: the challenge column has its own branch below and
    // does not read this table. Entry 0 is a filler, as that column shows a picture.
    static const char16_t* const Titles[] = {u"",      u"姓名", u"级别", u"积分",
                                             u"胜/负", u"来自", u"学校"};
    for (size_t i = 0; i < UserColumns.size(); ++i) {
        const QRectF c = lobbyrows::Column(UserColumns, i, cells);
        if (i == 0) {
            lobbyrows::DrawPictureCentred(Canvas, c, picture(QStringLiteral("radiz/h0.bmp")));
        } else if (i == size_t(ChallengeColumn)) {
            lobbyrows::DrawCentred(Canvas, c, QStringLiteral("挑战"), HeaderTextColour);
        } else {
            const QImage& pic = picture(QStringLiteral("radiz/h%1.png").arg(i));
            // Keeps 30 or 20 pixels free for the title and centres the picture in the rest. In a
            // column 100 wide with a picture 16 wide, area is 80, the picture starts at 32 and the
            // title at 32 + 16 + 2 = 50. An empty picture has width 0, so the title is still
            // drawn.
            const float area = float(c.width()) - (i == 4 ? 30 : 20);
            const float left = float(c.left()) + (area - float(pic.width())) / 2;
            if (!pic.isNull())
                Canvas.drawImage(QPointF(left, c.center().y() - pic.height() / 2.0), pic);
            const float textLeft = left + float(pic.width()) + (i == 1 ? 5 : 2);
            Canvas.setPen(HeaderTextColour);
            Canvas.drawText(QRectF(textLeft, c.top(), c.right() - textLeft, c.height()),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            QString::fromUtf16(Titles[i]));
        }
    }
}

void TmainhallFrame::paintGameHeader(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, HeaderColour);
    const QRectF cells(DST.left(), DST.top(), std::max(1, GameListView->width() - 15),
                       DST.height());
    Canvas.setFont(FGameHeaderFont);
    // Columns 0 to 3 are headed by pictures, 4 and 6 by text; column 5 gets no heading.
    static const char* const Pictures[] = {"radiz/h11.bmp", "radiz/h7.bmp", "radiz/h9.bmp",
                                           "radiz/h8.bmp"};
    for (size_t i = 0; i < 4; ++i)
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(GameColumns, i, cells),
                                      picture(QString::fromLatin1(Pictures[i])));
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 4, cells), QStringLiteral("让子"),
                           HeaderTextColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 6, cells), QStringLiteral("观战"),
                           HeaderTextColour);
}

void TmainhallFrame::paintUserRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    // A sender of another type or a row without data is left unpainted.
    const auto* row = dynamic_cast<lobbyrows::TLobbyRow*>(Sender);
    if (!row || !row->Data())
        return;
    const TSingleUser& user = *static_cast<const TSingleUser*>(row->Data());

    // The first match decides: own row, selected row, friend, blocked user, and otherwise the
    // usual row background. The own row therefore keeps its colour even when it is selected.
    QColor back = lobbyrows::RowBackground(*WorkListView, *row);
    if (user.username == username)
        back = OwnColour;
    else if (WorkListView->Selected == row)
        back = QColor::fromRgba(lobbyrows::SelectedRgb);
    else if (FriendList.contains(user.username))
        back = FriendColour;
    else if (BlackList.contains(user.username))
        back = BlockedColour;
    Canvas.fillRect(DST, back);

    Canvas.setFont(FRowFont);
    if (user.roleid != 0)
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(UserColumns, 0, DST),
                                      picture(QStringLiteral("radiz/sf%1.bmp").arg(user.roleid)));
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(UserColumns, 1, DST), user.aliasname,
                           NameColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(UserColumns, 2, DST), user.rank, TextColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(UserColumns, 3, DST),
                           QString::number(user.levelscore), TextColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(UserColumns, 4, DST),
                           QString::number(user.wins) + u'/' + QString::number(user.lost),
                           TextColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(UserColumns, 5, DST), user.where, PlaceColour);
    const QRectF school = lobbyrows::Column(UserColumns, 6, DST);
    const QImage& badge = picture(QStringLiteral("school/b%1.bmp").arg(user.groupid));
    // The badge is drawn 17 by 17, centred by the 8.5, from 5 to 22 pixels into the column. The
    // school name starts at 23, with or without a badge, so the names stay aligned.
    if (!badge.isNull())
        Canvas.drawImage(QRectF(school.left() + 5, school.center().y() - 8.5, 17, 17), badge);
    Canvas.setPen(NameColour);
    Canvas.drawText(QRectF(school.left() + 23, school.top(), school.width() - 23, school.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    GetSchoolName(QString::number(user.groupid)));
    // The picture is left out for the user himself, for the roles in playsNothing and for users
    // whose canDare is off. UserRowMouseUp tests canDare again before it sends a challenge.
    if (user.username != username && !playsNothing(user.roleid) && user.canDare)
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(UserColumns, ChallengeColumn, DST),
                                      picture(QStringLiteral("radiz/tz.png")));
}

void TmainhallFrame::paintGameRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const auto* row = dynamic_cast<lobbyrows::TLobbyRow*>(Sender);
    if (!row || !row->Data())
        return;
    const TSingleMatch& game = *static_cast<const TSingleMatch*>(row->Data());

    Canvas.fillRect(DST, lobbyrows::SelectableRowBackground(*GameListView, *row));

    Canvas.setFont(FRowFont);
    const bool capture = game.MatchType == tmtLowerClass;
    if (capture)
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(GameColumns, 0, DST),
                                      picture(QStringLiteral("radiz/14.bmp")));
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 1, DST), QString::number(game.id),
                           NameColour);
    // The player's current name and rank are used while the lookup by ID returns the very same
    // object. Otherwise the names stored in the match itself are shown, so a game whose player has
    // left still has both names.
    const auto player = [this](const TSingleUser* p, const QString& name, const QString& rank) {
        if (p && FindUserById(p->ID) == p)
            return p->aliasname + u'[' + p->rank + u']';
        return name + u'[' + rank + u']';
    };
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 2, DST),
                           player(game.blackPlayer, game.bsbroken_aliasName, game.bsbroken_rank),
                           TextColour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 3, DST),
                           player(game.whitePlayer, game.wsbroken_aliasName, game.wsbroken_rank),
                           TextColour);
    // In a capture game handi is the number of stones to take, so 5 is shown as "吃5子"; in other
    // games the plain number appears.
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(GameColumns, 4, DST),
                           capture ? QStringLiteral("吃") + QString::number(game.handi) + u'子'
                                   : QString::number(game.handi),
                           TextColour);
    // Indexed by MatchStatus. Status 4 has no picture, 5 and 6 share one, and a status past the
    // end of the table draws nothing, so a new status needs its entry here.
    static const char* const Status[] = {"radiz/gs3.bmp", "radiz/gs4.bmp", "radiz/gs5.bmp",
                                         "radiz/gs2.bmp", nullptr,         "radiz/gs1.bmp",
                                         "radiz/gs1.bmp"};
    if (game.MatchStatus < std::size(Status) && Status[game.MatchStatus])
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(GameColumns, 5, DST),
                                      picture(QString::fromLatin1(Status[game.MatchStatus])));
    const bool own = game.whitePlayer ? game.whitePlayer->username == username
                                      : game.blackPlayer && game.blackPlayer->username == username;
    if (!own)
        lobbyrows::DrawPictureCentred(Canvas, lobbyrows::Column(GameColumns, WatchColumn, DST),
                                      picture(QStringLiteral("radiz/gk.bmp")));
}
