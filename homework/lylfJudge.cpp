// The answering half of the practice frame: the board's words judged, the choices, the
// right-or-wrong effect with its sound, the per-problem results, the redo, answer, study,
// submit and complete buttons, the solution replay with its panel, and the answer check.
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/yanjiuF.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/missingFiles.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace lylfJudgeParts {

// Turns the words the work board sends and the clicks on choices into verdicts, and keeps one
// result a problem for the submit line. Verdicts meet in ShowAnswerEffect, which starts the
// picture and calls PlayAnswerSound; that one also blocks the board and writes FAnswerArray.
// FAnswerShown, set by the answer button, keeps the replay and later clicks from being judged.
// FAnswerArray and FAnswerStepArray are indexed by currentCixu - 1 and must describe the same
// problems. buildHandBoard has to run before the panel methods and the redo button, since the
// panel pointers are null until then.
const QString WrongText = QStringLiteral("很抱歉,你答错了!");
const QString GoOnText = QStringLiteral("正确,请继续选点!");
const QString RightText = QStringLiteral("恭喜你，答对了!");

// The design size of the choice panel and of the solution panel.
constexpr double ChoicePanelWidth = 479, ChoicePanelHeight = 304;
constexpr double HandWidth = 374, HandHeight = 163;

// A choice's letter on a round plate.
QImage ChoicePicture(int32_t Index)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x52, 0x0F), 3));
    p.setBrush(QColor(0xFF, 0xE0, 0x9A));
    // The 2 pixel inset leaves room for half of the 3 pixel pen, so the ring is not cut off at the
    // image edge.
    p.drawEllipse(QRectF(2, 2, 60, 60));
    QFont font;
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    // Index counts from 0 here: 0 gives A and 3 gives D, while the choice numbers elsewhere run
    // from 1.
    p.drawText(image.rect(), Qt::AlignCenter, QString(QChar(u'A' + Index)));
    return image;
}

// The panel's background: a pale plate, taller rows for the big one.
QImage ChoiceBackground(bool Big)
{
    QImage image(479, 304, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x52, 0x0F), 4));
    p.setBrush(QColor(255, 248, 225, 235));
    // The small plate covers just the upper half of an image of the same size, so both backgrounds
    // can be stretched to the same rectangle and the rows still fall on the plate.
    p.drawRoundedRect(QRectF(2, 2, 475, Big ? 300 : 150), 18, 18);
    return image;
}

// The solution panel's plate, in its design size.
QImage HandPlate()
{
    QImage image(int(HandWidth), int(HandHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x52, 0x0F), 4));
    p.setBrush(QColor(255, 248, 225, 235));
    // Half of the 4 pixel pen lies outside the rectangle, so an inset of 2 puts the outline
    // exactly against the image border.
    p.drawRoundedRect(QRectF(2, 2, HandWidth - 4, HandHeight - 4), 18, 18);
    return image;
}

// The panel's close button: a cross on a round plate, lighter under the pointer.
QImage ClosePicture(bool Hover)
{
    // Drawn at the button's design size, the same 51 by 49 that placeHandBoard scales.
    QImage image(51, 49, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Hover ? QColor(0xE0, 0x60, 0x40) : QColor(0xC8, 0x40, 0x28));
    p.drawEllipse(QRectF(3, 2, 45, 45));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 15), QPointF(34, 32));
    p.drawLine(QPointF(34, 15), QPointF(17, 32));
    return image;
}

// Frame k of effect n: "b" for the right effects, "a" for the wrong ones.
QString EffectPicturePath(const QString& Folder, bool Right, int32_t n, int32_t k)
{
    // The numbers are joined without a separator: the right effect 2, frame 1 is "donghua/b21.png"
    // under Folder.
    return Folder + QStringLiteral("donghua/%1%2%3.png")
                        .arg(Right ? QStringLiteral("b") : QStringLiteral("a"))
                        .arg(n)
                        .arg(k);
}

// The effect picture's size inside Area: 4/5 of its width with the picture's aspect ratio,
// or its height when that is taller than the area.
QSize EffectSize(QSize Area, QSize Picture)
{
    // An image that did not load has size 0; returning an empty size avoids the division by zero
    // below.
    if (Picture.width() <= 0 || Picture.height() <= 0)
        return {};
    int w = Area.width() * 4 / 5;
    // For an area of 500 by 300 and a square picture the width is 400 and so is the height; that
    // exceeds 300, so both become 300. The 64-bit product keeps large pictures from overflowing.
    int h = int(int64_t(w) * Picture.height() / Picture.width());
    if (h > Area.height()) {
        h = Area.height();
        w = int(int64_t(h) * Picture.width() / Picture.height());
    }
    return {w, h};
}

} // namespace lylfJudgeParts

// ---- the message area

void TlylFrame::ShowContent(const QString& Text)
{
    // Kept so that the message can be laid out again when the base font size changes.
    FCurrentContent = Text;
    QFont font = Text2->font();
    font.setPixelSize(std::max(1, qRound(FContentOrgFontSize)));
    const double textWidth = QFontMetrics(font).horizontalAdvance(Text);
    const double controlWidth = std::max(1, Text2->width());
    // The text is measured as one unbroken line and compared with three label widths. With a base
    // size of 20, a label 200 wide and a text 800 wide, four lines would be needed, so the size
    // becomes 20 * 600 / 800 = 15. Rounding down errs towards fitting.
    if (std::ceil(textWidth / controlWidth) > 3) {
        const double size = FContentOrgFontSize * (controlWidth * 3) / textWidth;
        font.setPixelSize(std::max(1, int(size)));
    }
    Text2->setFont(font);
    Text2->setText(Text);
}

// ---- judging

void TlylFrame::JudgeBoardMessage(QString& Msg)
{
    // These two messages are dropped before the comment and choice checks below, so they cannot
    // show a text or trigger a verdict.
    if (!xBoard || !selfPu || Msg.startsWith(QLatin1String("BLACKD")) ||
        Msg.startsWith(QLatin1String("WHITED")))
        return;
    // The two sources whose submit line carries the moves; for the others nothing is recorded.
    const bool keepsMoves = FLoadMode == lpFromStream || FLoadMode == lpFromWorkSeries;
    const int32_t at = currentCixu - 1;
    auto keepMove = [&](const QString& Move) {
        if (keepsMoves && at >= 0 && at < FAnswerStepArray.size())
            FAnswerStepArray[at] += Move;
    };
    const int blank = Msg.indexOf(u' ');
    const QString rest = blank < 0 ? QString() : Msg.mid(blank + 1);
    // A first step is recorded as sent, with neither colour nor semicolon added, and nothing is
    // judged or played for it.
    if (Msg.startsWith(QLatin1String("FSTEP"))) {
        keepMove(rest.trimmed());
        return;
    }
    // A verdict: its message and effect; none once the answer was shown, as the replay's own
    // moves reach the solution's end.
    auto judge = [&](bool Right) {
        if (FAnswerShown)
            return;
        ShowContent(Right ? lylfJudgeParts::RightText : lylfJudgeParts::WrongText);
        ShowAnswerEffect(Right);
    };
    // Read once, before any branch can put a stone on the board; both the comment handling and the
    // "NULL" branch depend on the state as the message found it.
    const bool noChosenPoint = xBoard->GetCurrentChosenPoint().trimmed().isEmpty();
    // 0 the comment judged nothing, 1 right, 2 wrong.
    int32_t commentJudged = 0;
    if (noChosenPoint) {
        const QString comment = selfPu->GetCurrentComment();
        if (!comment.trimmed().isEmpty()) {
            ShowContent(comment);
            // Platform records carry their verdict in the wording of the comment. It is not used
            // while the answer is being watched, when the replay walks through the same comments.
            if (FLoadMode == lpFromPlatformStr && !FIsWatchAnswer && !FAnswerShown) {
                if (comment.contains(QStringLiteral("恭喜")))
                    commentJudged = 1;
                else if (comment.contains(QStringLiteral("遗憾")) ||
                         comment.contains(QStringLiteral("抱歉")))
                    commentJudged = 2;
                // The effect is started directly instead of through judge, so the record's own
                // comment stays in the message area rather than being replaced by the standard
                // text.
                if (commentJudged != 0)
                    ShowAnswerEffect(commentJudged == 1);
            }
        }
    }
    // A node with choices is answered by clicking a choice, so the board's message is not judged
    // any further.
    if (!selfPu->GetCurrentXuanze().trimmed().isEmpty()) {
        ShowChoices(selfPu->GetCurrentXuanze().trimmed());
        xBoard->NowShowMoveIndicator = false;
        return;
    }
    if (Msg.startsWith(QLatin1String("CHOSENWRONG"))) {
        judge(false);
    } else if (Msg.startsWith(QLatin1String("CHOSENVALID"))) {
        if (!FAnswerShown)
            ShowContent(lylfJudgeParts::GoOnText);
    } else if (Msg.startsWith(QLatin1String("CHOSENOK"))) {
        judge(true);
    } else if (Msg.startsWith(QLatin1String("909 ")) || Msg.startsWith(QLatin1String("908 "))) {
        // nothing
    } else if (Msg.startsWith(QLatin1String("NULL"))) {
        // With a chosen point set the message is ignored. Without one the move is wrong, but it is
        // still played so that the student sees the stone; the verdict comes first.
        if (noChosenPoint) {
            judge(false);
            const QString move = rest.trimmed();
            if (!move.isEmpty())
                xBoard->ReceiveStep(move);
        }
    } else if (Msg == QLatin1String("99")) {
        // the end of the line: nothing
    } else if (Msg == QLatin1String("1")) {
        // A comment that already gave a verdict wins over the node's end type, so one move does
        // not start two effects. End types other than solved and error judge nothing.
        if (commentJudged == 0) {
            const go::TNodeEndType end = selfPu->GetCurrentEndType();
            if (end == go::tneSolve)
                judge(true);
            else if (end == go::tneError)
                judge(false);
        }
    } else if (Msg.startsWith(QLatin1String("STEP "))) {
        uint8_t colour = uint8_t(xBoard->GetCurrentColor());
        if (FIsCustomedExercise) {
            // In a customed exercise the colours alternate here, whatever the board says. The
            // first step uses the colour as it stands and later ones swap it: starting from 1 the
            // moves are B, W, B.
            if (!FIsFirstStep)
                FCurrentColorForCustomed = FCurrentColorForCustomed == 1 ? 2 : 1;
            FIsFirstStep = false;
            colour = FCurrentColorForCustomed;
        }
        // A point "dd" played by colour 1 becomes "B[dd]"; the semicolon is added just for the
        // recorded copy, where moves follow one another.
        const QString move =
            (colour == 1 ? QStringLiteral("B[") : QStringLiteral("W[")) + rest + u']';
        xBoard->ReceiveStep(move);
        keepMove(move + u';');
    }
    Rectangle1->update();
}

// ---- choices

void TlylFrame::ShowChoices(const QString& Text)
{
    // "3`x`y`z`2" means three choices with the texts x, y and z, of which the second is right.
    const QStringList fields = Text.split(u'`');
    bool ok = false;
    const int32_t count = fields.value(0).trimmed().toInt(&ok);
    if (!ok || count < 1) {
        TLogger::GetInstance().d(QStringLiteral("lylf"), this,
                                 QStringLiteral("ShowChoices: no choice count in ") + Text);
        return;
    }
    // There are four choice controls. A larger count shows the first four texts, while the right
    // number is still looked up behind the full count.
    const int32_t shown = std::min(count, 4);
    if (img_choiceBackBig->Picture().isNull())
        img_choiceBackBig->SetPicture(lylfJudgeParts::ChoiceBackground(true));
    if (img_choiceBackSmall->Picture().isNull())
        img_choiceBackSmall->SetPicture(lylfJudgeParts::ChoiceBackground(false));
    img_choiceBackBig->setVisible(count > 2);
    img_choiceBackSmall->setVisible(count <= 2);
    THoverPicture* pictures[] = {img_answer1, img_answer2, img_answer3, img_answer4};
    QLabel* texts[] = {txt_answer1, txt_answer2, txt_answer3, txt_answer4};
    for (int32_t i = 0; i < shown; ++i) {
        // The letters are drawn once and kept, so later problems reuse them.
        if (pictures[i]->NormalPicture().isNull()) {
            const QImage letter = lylfJudgeParts::ChoicePicture(i);
            pictures[i]->SetPictures(letter, letter);
        }
        pictures[i]->show();
        texts[i]->setText(fields.value(i + 1));
    }
    // The right number stands after all the texts the count announced.
    FChooseRightPos = fields.value(qsizetype(count) + 1).trimmed();
    // Has to follow the background switch above, because the layout looks at which background is
    // in use.
    LayoutChoices();
    lyt_answerDashboard->show();
    lyt_answerDashboard->raise();
}

void TlylFrame::LayoutChoices()
{
    // The smaller of the two ratios makes the panel fit in both directions. A board area of 1300
    // by 750 gives 1, so the panel is 479 wide and starts at x = 410.
    const double s = std::min(Rectangle1->width() / 650.0, Rectangle1->height() / 750.0);
    const int w = int(lylfJudgeParts::ChoicePanelWidth * s),
              h = int(lylfJudgeParts::ChoicePanelHeight * s);
    lyt_answerDashboard->setGeometry((Rectangle1->width() - w) / 2, 0, w, h);
    img_choiceBackBig->setGeometry(0, 0, w, h);
    img_choiceBackSmall->setGeometry(0, 0, w, h);
    // Four rows on the big background, two on the small one; the letter at the row's left.
    QWidget* areas[] = {lyt_answer1, lyt_answer2, lyt_answer3, lyt_answer4};
    THoverPicture* pictures[] = {img_answer1, img_answer2, img_answer3, img_answer4};
    QLabel* texts[] = {txt_answer1, txt_answer2, txt_answer3, txt_answer4};
    const int rows = img_choiceBackSmall->isVisible() ? 2 : 4;
    // Both cases come to a quarter of the panel height: at scale 1, 304 / 4 and 152 / 2 are both
    // 76.
    const int rowHeight = (rows == 2 ? h / 2 : h) / rows;
    for (int i = 0; i < 4; ++i) {
        areas[i]->setGeometry(int(16 * s), int(8 * s) + i * rowHeight, w - int(32 * s), rowHeight);
        const int side = std::max(1, rowHeight - int(8 * s));
        const QRect home(0, (rowHeight - side) / 2, side, side);
        // The animations are made on the first layout; until then PlayChoiceAnimation returns
        // without doing anything.
        if (!ChoiceAnimations[i]) {
            ChoiceAnimations[i] = new QPropertyAnimation(pictures[i], "geometry", this);
            ChoiceAnimations[i]->setDuration(200);
        }
        // A time above 0 in the forward direction means the picture is chosen or still growing. It
        // then takes the grown rectangle of the new layout, so a resize does not make the choice
        // look unchosen.
        const bool grown = ChoiceAnimations[i]->currentTime() > 0 &&
                           ChoiceAnimations[i]->direction() == QAbstractAnimation::Forward;
        ChoiceAnimations[i]->stop();
        const int grow = std::max(1, side / 10);
        ChoiceAnimations[i]->setStartValue(home);
        // The picture grows by a tenth of its side in each direction: a side of 68 gives 6, so it
        // ends 80 wide.
        ChoiceAnimations[i]->setEndValue(home.adjusted(-grow, -grow, grow, grow));
        pictures[i]->setGeometry(grown ? home.adjusted(-grow, -grow, grow, grow) : home);
        texts[i]->setGeometry(side + int(12 * s), 0, areas[i]->width() - side - int(12 * s),
                              rowHeight);
        QFont font = texts[i]->font();
        font.setPixelSize(std::max(1, qRound(25 * s)));
        texts[i]->setFont(font);
    }
}

void TlylFrame::ChooseAnswer(int32_t i)
{
    // The first click locks the problem; ResetChoices opens it again.
    if (FHasChooseAnswer || i < 1 || i > 4)
        return;
    THoverPicture* pictures[] = {img_answer1, img_answer2, img_answer3, img_answer4};
    // Refuses a choice the current problem does not offer. isHidden looks at the control's own
    // state, not at whether its parents are on screen.
    if (pictures[i - 1]->isHidden())
        return;
    PlayChoiceAnimation(i, true);
    FHasChooseAnswer = true;
    MarkChoice(i);
    // The numbers are compared as text. Once the answer was shown the click still marks the
    // choice, but it starts no effect and records no result.
    if (!FAnswerShown)
        ShowAnswerEffect(QString::number(i) == FChooseRightPos);
}

void TlylFrame::PlayChoiceAnimation(int32_t i, bool Forward)
{
    if (i < 1 || i > 4 || !ChoiceAnimations[i - 1])
        return;
    QPropertyAnimation* a = ChoiceAnimations[i - 1];
    const auto direction = Forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    // Backwards from where it stands; one that never ran stands at its start already.
    if (!Forward && a->state() == QAbstractAnimation::Stopped && a->currentTime() == 0)
        return;
    // Leaves a run in the wanted direction alone; one in the other direction is turned round below
    // and continues from where it is.
    if (a->state() == QAbstractAnimation::Running && a->direction() == direction)
        return;
    a->setDirection(direction);
    if (a->state() != QAbstractAnimation::Running)
        a->start();
}

void TlylFrame::MarkChoice(int32_t i)
{
    QWidget* areas[] = {lyt_answer1, lyt_answer2, lyt_answer3, lyt_answer4};
    if (i < 1 || i > 4)
        return;
    const QRect area = areas[i - 1]->geometry();
    // A square as high as the row, centred on it. The marks are picture 3 for right and 2 for
    // wrong, as for the homework result.
    const int side = std::max(1, area.height());
    lyt_chooseResult->setGeometry(area.center().x() - side / 2, area.center().y() - side / 2, side,
                                  side);
    const bool right = QString::number(i) == FChooseRightPos;
    if (FContext.ImageData)
        lyt_chooseResult->SetPicture(
            FContext.ImageData->practiceSkin_imageList.Bitmap(right ? 3 : 2));
    lyt_chooseResult->show();
    lyt_chooseResult->raise();
}

void TlylFrame::ResetChoices()
{
    // No choice has the number 0, so nothing counts as right until ShowChoices reads the real
    // number.
    FChooseRightPos = QStringLiteral("0");
    FHasChooseAnswer = false;
    img_choiceBackBig->hide();
    img_choiceBackSmall->hide();
    for (int32_t i = 1; i <= 4; ++i)
        PlayChoiceAnimation(i, false);
    for (THoverPicture* p : {img_answer1, img_answer2, img_answer3, img_answer4})
        p->hide();
    for (QLabel* t : {txt_answer1, txt_answer2, txt_answer3, txt_answer4})
        t->clear();
    lyt_chooseResult->hide();
    // An empty panel would take the clicks meant for the board under it.
    lyt_answerDashboard->hide();
}

// ---- the effect and its sound

void TlylFrame::ShowAnswerEffect(bool right)
{
    // Timer4Timer builds the file names of the later frames from these three fields, so the whole
    // effect stays with one kind.
    FNowCorrect = right;
    FNowPng = FContext.RandomBetween(1, right ? 6 : 7);
    FCurPngTurn = 1;
    Timer2.Start();
    // Comes before the picture check on purpose of order: the sound, the click lock and the
    // recorded result must not depend on whether a picture file exists.
    PlayAnswerSound(right);
    const QString first =
        lylfJudgeParts::EffectPicturePath(FContext.ProgramFolder, right, FNowPng, FCurPngTurn);
    if (!QFile::exists(first))
        return;
    const QImage picture(first);
    lyt_answerEffect->show();
    lyt_answerEffect->raise();
    const QSize size = lylfJudgeParts::EffectSize(lyt_answerEffect->size(), picture.size());
    Image10->setGeometry((lyt_answerEffect->width() - size.width()) / 2,
                         (lyt_answerEffect->height() - size.height()) / 2, size.width(),
                         size.height());
    Image10->SetPicture(picture);
    Image10->show();
    donghuaCount = 3;
    Timer4.Start();
}

void TlylFrame::Timer4Timer()
{
    ++FCurPngTurn;
    // Kinds 1 to 3 run through 3 frames and the higher ones through 8, then start again at 1.
    if (FCurPngTurn > (FNowPng <= 3 ? 3 : 8))
        FCurPngTurn = 1;
    const QString path = lylfJudgeParts::EffectPicturePath(FContext.ProgramFolder, FNowCorrect,
                                                           FNowPng, FCurPngTurn);
    // A missing frame leaves the previous one standing instead of blanking the picture.
    if (AskedFileExists(path))
        Image10->SetPicture(QImage(path));
}

void TlylFrame::HideAnswerEffect()
{
    // Both timers stop with the picture, so no later tick works on a hidden effect. The sound is
    // left alone; callers that want silence also call CloseSoundPlayers.
    Timer2.Stop();
    Timer4.Stop();
    lyt_answerEffect->hide();
    Image10->hide();
    donghuaCount = 3;
}

void TlylFrame::CloseSoundPlayers()
{
    CloseSound(AVPlayer1);
    CloseSound(AVPlayer2);
    // The numbers are cleared so that a sound already closed is not closed again under an old
    // number; 0 stands for none.
    AVPlayer1 = 0;
    AVPlayer2 = 0;
    NowMovieLoaded1 = false;
    NowMovieLoaded2 = false;
}

void TlylFrame::PlayAnswerSound(bool right)
{
    // After a verdict the board takes no more clicks; redo turns them on again.
    if (xBoard)
        xBoard->CanClick = false;
    CloseSound(AVPlayer2);
    AVPlayer2 = 0;
    NowMovieLoaded2 = false;
    CloseSound(AVPlayer1);
    AVPlayer1 = 0;
    NowMovieLoaded1 = false;
    const int32_t m = FContext.RandomBetween(1, 5);
    const QString path =
        FContext.ProgramFolder + QStringLiteral("donghua/%1-%2.wav")
                                     .arg(right ? QStringLiteral("dui") : QStringLiteral("cuo"))
                                     .arg(m);
    if (QFile::exists(path)) {
        // When the sound ends by itself the number is forgotten, so a later close does not use it.
        // A start that fails gives 0 and leaves NowMovieLoaded1 false.
        AVPlayer1 = PlaySoundFile(path, this, [this] {
            AVPlayer1 = 0;
            NowMovieLoaded1 = false;
        });
        NowMovieLoaded1 = AVPlayer1 != 0;
    }
    // Outside the file check, so the result is recorded without a sound file too. In FAnswerArray
    // 1 is right, 2 is wrong and 0 is not answered; a later verdict on the same problem replaces
    // the earlier one.
    if (FContext.PracticeWorkMode) {
        if (currentCixu >= 1 && currentCixu <= FAnswerArray.size())
            FAnswerArray[currentCixu - 1] = right ? 1 : 2;
        if (FContext.ImageData) {
            img_homeworkResult->SetPicture(
                FContext.ImageData->practiceSkin_imageList.Bitmap(right ? 3 : 2));
            img_homeworkResult->show();
            img_homeworkResult->raise();
        }
    }
}

void TlylFrame::ShowResultMark()
{
    if (!FContext.PracticeWorkMode)
        return;
    const int32_t result =
        currentCixu >= 1 && currentCixu <= FAnswerArray.size() ? FAnswerArray[currentCixu - 1] : 0;
    // An unanswered problem, or a number outside the array, hides the mark the previous problem
    // may have left.
    if (result == 0 || !FContext.ImageData) {
        img_homeworkResult->hide();
        return;
    }
    img_homeworkResult->SetPicture(
        FContext.ImageData->practiceSkin_imageList.Bitmap(result == 1 ? 3 : 2));
    img_homeworkResult->show();
}

// ---- the score

QString TlylFrame::AnswerDetail() const
{
    QStringList items;
    // Wrong and unanswered both give "0~". Results 1, 2 and 0 with the moves "B[dd];", "W[pp];"
    // and none give "1~B[dd];|0~W[pp];|0~". A missing moves entry reads as empty.
    for (int32_t i = 0; i < FAnswerArray.size(); ++i)
        items << (FAnswerArray[i] == 1 ? QStringLiteral("1~") : QStringLiteral("0~")) +
                     FAnswerStepArray.value(i);
    return items.join(u'|');
}

QString TlylFrame::SubmitLine() const
{
    int32_t right = 0;
    for (int32_t r : FAnswerArray)
        right += r == 1 ? 1 : 0;
    if (FLoadMode == lpFromStream || FLoadMode == lpFromWorkSeries) {
        const int32_t total = int32_t(FAnswerArray.size());
        // Halves go to the even number under the default rounding mode; no problems score 0.
        const int32_t score =
            total > 0 ? int32_t(std::nearbyint(double(right) / double(total) * 100.0)) : 0;
        return QStringLiteral("submit ") + QString::number(score) + u' ' + QString::number(total) +
               u'|' + QString::number(right) + u'|' + AnswerDetail();
    }
    // A platform homework is sent as the bare number of right answers, without total or moves.
    if (FLoadMode == lpFromPlatformStr)
        return QStringLiteral("submit ") + QString::number(right);
    return {};
}

// ---- buttons

void TlylFrame::Image4Click()
{
    // FIsPlayingSound serves as the lock here: while it is set further clicks are ignored, and
    // Timer3 is started along with it.
    if (FIsPlayingSound || !xBoard)
        return;
    FIsPlayingSound = true;
    Timer3.Start();
    Timer1.Stop();
    xBoard->CanClick = true;
    CloseSoundPlayers();
    HideAnswerEffect();
    // The old choices go before the problem is loaded again, so anything the reload puts up is not
    // wiped.
    ResetChoices();
    ShowCurrentExercise();
    if (FLoadMode == lpFromPlatformStr)
        FIsWatchAnswer = false;
    // Redo withdraws the answer: the problem counts as unanswered again. Its moves must be
    // cleared, since new ones are appended to what stands there.
    if (FContext.PracticeWorkMode) {
        const int32_t at = currentCixu - 1;
        if (at >= 0 && at < FAnswerArray.size())
            FAnswerArray[at] = 0;
        if ((FLoadMode == lpFromStream || FLoadMode == lpFromWorkSeries) && at >= 0 &&
            at < FAnswerStepArray.size())
            FAnswerStepArray[at].clear();
        ShowResultMark();
    }
    lyt_handBoard->hide();
}

void TlylFrame::Image5Click()
{
    if (!xBoard || !selfPu)
        return;
    if (FLoadMode == lpFromPlatformStr)
        FIsWatchAnswer = true;
    // Set before anything is shown, because the messages the replay causes would otherwise be
    // judged as the student's own moves.
    FAnswerShown = true;
    CloseSoundPlayers();
    HideAnswerEffect();
    // The answer takes one of three forms: a choice problem marks its right choice, a chosen-point
    // problem shows its point, and the rest replay the solution step by step.
    if (!selfPu->GetCurrentXuanze().trimmed().isEmpty()) {
        bool ok = false;
        const int32_t right = FChooseRightPos.toInt(&ok);
        if (ok && right >= 1 && right <= 4) {
            MarkChoice(right);
            PlayChoiceAnimation(right, true);
        }
        return;
    }
    if (!selfPu->getChosenPoint().trimmed().isEmpty()) {
        xBoard->SetCurrentChosenPoint();
        return;
    }
    selfPu->SwitchToMainSolve();
    xBoard->GotoStep(-4);
    // With the count at 0, the first step of the replay counts as progress in Timer1Timer.
    LastStepCount = 0;
    Timer1.Start();
    // The student's clicks would mix moves into the line being replayed.
    xBoard->CanClick = false;
    ShowHandBoard();
}

void TlylFrame::Timer1Timer()
{
    if (!xBoard || !selfPu) {
        Timer1.Stop();
        return;
    }
    xBoard->GotoStep(-3);
    const go::TStepNode* node = selfPu->isOnInit ? nullptr : selfPu->GetCurrentStep();
    const int32_t steps = node ? node->StepCount : 0;
    // The replay ends when a step no longer raises the count: counts of 1, 2, 3 and 3 stop it on
    // the fourth tick. A record still at its start counts as 0 and stops it as well.
    if (steps > LastStepCount) {
        LastStepCount = steps;
    } else {
        LastStepCount = 0;
        Timer1.Stop();
    }
}

void TlylFrame::buildHandBoard()
{
    lyt_handBoard = new TStretchedPicture(Layout1, TPictureFit::Fill);
    lyt_handBoard->setObjectName(QStringLiteral("lyt_handBoard"));
    lyt_handBoard->SetPicture(lylfJudgeParts::HandPlate());
    MarkLayered(lyt_handBoard);
    img_handBack = new THoverPicture(QImage(), QImage(), lyt_handBoard);
    img_handForward = new THoverPicture(QImage(), QImage(), lyt_handBoard);
    img_handClose = new THoverPicture(lylfJudgeParts::ClosePicture(false),
                                      lylfJudgeParts::ClosePicture(true), Layout1);
    img_handClose->setObjectName(QStringLiteral("img_handClose"));
    MarkLayered(img_handClose);
    lyt_handBoard->hide();
    img_handClose->hide();
    // Lets the frame see the panel's move, show and hide events, including each step of the slide,
    // which the separate close button has to follow.
    lyt_handBoard->installEventFilter(this);
    HandBoardSlide = new QPropertyAnimation(lyt_handBoard, "pos", this);
    HandBoardSlide->setDuration(500);
    HandBoardSlide->setEasingCurve(QEasingCurve::Linear);
}

void TlylFrame::placeHandBoard()
{
    const int left = Image4->x();
    // The panel spans from the left of the redo button to the right of the answer button. The 1 is
    // needed because QRect's right edge is x + width - 1. A width of 187 gives scale 0.5 and, in
    // whole numbers, a height of 81.
    const int w = std::max(1, Image5->geometry().right() + 1 - left);
    const int h = w * int(lylfJudgeParts::HandHeight) / int(lylfJudgeParts::HandWidth);
    const double s = w / lylfJudgeParts::HandWidth;
    lyt_handBoard->resize(w, h);
    PlaceDesignRect(img_handBack, {32, 32, 99, 120}, s, s);
    PlaceDesignRect(img_handForward, {256, 32, 99, 120}, s, s);
    // Its place in the panel's terms; the button itself stands in the frame.
    PlaceDesignRect(img_handClose, {352, -16, 51, 49}, s, s);
    // Pictures 12 to 15 are used, so a shorter list leaves the buttons as they are.
    if (FContext.ImageData && FContext.ImageData->practiceButton_imageList.Count() >= 16) {
        const TImageList& list = FContext.ImageData->practiceButton_imageList;
        img_handBack->SetPictures(list.Bitmap(12), list.Bitmap(13));
        img_handForward->SetPictures(list.Bitmap(14), list.Bitmap(15));
    }
    followHandBoard();
}

void TlylFrame::followHandBoard()
{
    const double s = lyt_handBoard->width() / lylfJudgeParts::HandWidth;
    // At scale 0.5 the button stands 176 to the right of the panel's corner and 8 above it.
    img_handClose->move(lyt_handBoard->pos() + QPointF(352 * s, -16 * s).toPoint());
    // isHidden tells whether the panel itself was hidden, so the button keeps the right state even
    // while a parent is not on screen.
    img_handClose->setVisible(!lyt_handBoard->isHidden());
    if (!lyt_handBoard->isHidden())
        img_handClose->raise();
}

void TlylFrame::ShowHandBoard()
{
    // A panel already up stays put; a second press on the answer button does not slide it in
    // again.
    if (!lyt_handBoard->isHidden())
        return;
    placeHandBoard();
    const int left = Image4->x();
    // It starts just below the visible area and rises until its top touches the bottom of the
    // answer button.
    const QPoint from(left, Layout1->height());
    const QPoint to(left, Image5->geometry().bottom() + 1);
    lyt_handBoard->move(from);
    lyt_handBoard->show();
    lyt_handBoard->raise();
    img_handClose->raise();
    HandBoardSlide->stop();
    HandBoardSlide->setStartValue(from);
    HandBoardSlide->setEndValue(to);
    HandBoardSlide->start();
}

void TlylFrame::img_handBackClick()
{
    // Stepping by hand takes over from the replay, which would otherwise move on by itself at the
    // next tick.
    Timer1.Stop();
    if (xBoard)
        xBoard->GotoStep(-2);
}

void TlylFrame::img_handForwardClick()
{
    Timer1.Stop();
    if (xBoard)
        xBoard->GotoStep(-3);
}

void TlylFrame::img_handCloseClick()
{
    // A slide still running would go on moving the hidden panel.
    HandBoardSlide->stop();
    lyt_handBoard->hide();
}

void TlylFrame::Image7Click()
{
    CloseSoundPlayers();
    const double ratio = height() > 0 ? double(width()) / height() : 0;
    // The narrower shapes scale by width and the wider ones by height, so the window fits either
    // way. At 1100 by 817 the ratio is about 1.35, above 9 / 7, so the scale is 817 / 750 and the
    // window 980 by 763. A height of 0 gives ratio 0 and avoids the division.
    const double s = ratio <= 9.0 / 7.0 ? width() / 1000.0 : height() / 750.0;
    const QSize size(qRound(900 * s), qRound(700 * s));
    yanjiuLayout->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    HideAnswerEffect();
    // Keeps clicks and keys from the practice controls while the study window is open. The window
    // is not part of Layout1, so it stays usable.
    Layout1->setEnabled(false);
    yanjiuLayout->show();
    yanjiuLayout->raise();
    if (!yanjiuFrame)
        return;
    yanjiuFrame->setGeometry(yanjiuLayout->rect());
    yanjiuFrame->show();
    yanjiuFrame->prepare();
    // Without a loaded problem the study window opens with no record handed to it.
    if (selfPu && selfPu->BoardSize > 0) {
        yanjiuFrame->SetBoardsize(selfPu->BoardSize);
        yanjiuFrame->SetQipu(selfPu->GetToCurrent(true));
    }
}

void TlylFrame::Image12Click()
{
    CloseSoundPlayers();
    HideAnswerEffect();
    const QString line = SubmitLine();
    // The result goes out before the frame is left. A source without a submit line just goes back.
    if (!line.isEmpty())
        sendOut(line);
    Image6Click();
}

void TlylFrame::img_completeClick()
{
    CloseSoundPlayers();
    HideAnswerEffect();
    // Other sources have no problem list to name the record that the check needs.
    if (FLoadMode != lpFromWorkSeries)
        return;
    const int32_t at = currentCixu - 1;
    const TSingleHomeWork* work = FHomeworkManager && at >= 0 && at < FHomeworkManager->Count()
                                      ? FHomeworkManager->Objects(at)
                                      : nullptr;
    if (!work)
        return;
    // An earlier check is forgotten: its late reply does nothing.
    if (FCheckAnswerThread)
        FCheckAnswerThread->Forget();
    FCheckAnswerThread = nullptr;
    const QString url = FContext.WebServiceUrl +
                        QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyeqipudaan.php?g=") +
                        EncodeQueryValue(work->FileName) + QStringLiteral("&b=") +
                        EncodeQueryValue(FAnswerStepArray.value(at)) + QStringLiteral("&f=2");
    auto thread = std::make_unique<THttpThread>(1, url);
    thread->SetReceiver(this);
    THttpThread* started = thread.get();
    thread->OnSendOut = [this, started](QString& Msg) {
        // Compares the reply's own request with the current one, so just the latest check is
        // heard.
        if (FCheckAnswerThread != started)
            return;
        // Cleared before the reply is handled: the runner frees the thread, and a later click must
        // not call Forget on it.
        FCheckAnswerThread = nullptr;
        OnAnswerCheckReply(Msg);
    };
    FCheckAnswerThread = THttpThread::StartFreeing(std::move(thread));
}

void TlylFrame::OnAnswerCheckReply(QString& Msg)
{
    const int blank = Msg.indexOf(u' ');
    // The reply "1 0" splits into request 1 and page "0", a wrong answer. A reply without a blank
    // has an empty page and shows nothing, as does an unknown page.
    const QString kind = blank < 0 ? Msg.trimmed() : Msg.left(blank).trimmed();
    if (kind != QLatin1String("1"))
        return;
    const QString body = blank < 0 ? QString() : Msg.mid(blank + 1).trimmed();
    if (body == QLatin1String("error"))
        ShowInfoBox(QStringLiteral("答案验证失败，请检查网络连接！"), PlatformTitle);
    else if (body == QLatin1String("1"))
        ShowAnswerEffect(true);
    else if (body == QLatin1String("0"))
        ShowAnswerEffect(false);
}

} // namespace homework
