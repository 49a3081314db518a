// The class screen's student list: the students of the room, their rows and the header.
#include <QPainter>

#include "classroom/XBoardFrame.h"

namespace classroom {

namespace {
// The header pictures' box: 0.8 of the header's height at 39 : 24, or a quarter of its width
// when that is narrower.
QSizeF headerPictureBox(const QRectF& Header)
{
    double h = 0.8 * Header.height();
    // The multiplication comes first and in double, so 39 / 24 is never cut to a whole number. A
    // header 300 by 30 gives h = 24 and w = 39.
    double w = h * 39 / 24;
    // Both picture slots are a quarter of the header wide, so this limit keeps a picture inside
    // its slot. At width 100, w falls to 25 and h to about 15.4.
    if (Header.width() / 4 < w) {
        w = Header.width() / 4;
        h = w * 24 / 39;
    }
    return QSizeF(w, h);
}

// A slot of the header from From to To of its width, the full height.
QRectF headerSlot(const QRectF& Header, double From, double To)
{
    return QRectF(Header.x() + From * Header.width(), Header.y(), (To - From) * Header.width(),
                  Header.height());
}
} // namespace

void TWQBoardFrame::makeStudentList()
{
    StudentListView = new TSelfListView(Panel1);
    StudentListView->setGeometry(Panel1->rect());
    StudentListView->OnChange = [this](TListObject*) { StudentListView->Repaint(); };
    StudentListView->SetFVScrollBar(ScrollBar1);
    StudentListView->SetItemWAndH(float(Panel1->width()), 30);
    auto header = std::make_unique<TSelfListItem>();
    header->SetFHeight(30);
    header->OnDrawItem = [this](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
        paintStudentHeader(Canvas, DST);
    };
    StudentListView->SetFHeader(std::move(header));
    StudentListView->show();
}

// Bytes that do not decode as a picture also give a null image, so callers test isNull before
// drawing.
QImage TWQBoardFrame::packagePicture(const QString& Name) const
{
    tZipRecord* package = FState.Resources.ResourcePackage.get();
    if (!package)
        return {};
    TMemoryStream bytes;
    if (!package->LoadFileFromPackage(Name, bytes))
        return {};
    return QImage::fromData(bytes.Bytes());
}

void TWQBoardFrame::paintStudentHeader(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFE7E7E7));
    const QSizeF box = headerPictureBox(DST);
    // Read at every paint; a missing picture leaves its box empty.
    const QImage name = packagePicture(QStringLiteral("stu_aa.png"));
    const QImage level = packagePicture(QStringLiteral("stu_bb.png"));
    if (!name.isNull())
        Canvas.drawImage(Centred(headerSlot(DST, 0.05, 0.30), box), name);
    if (!level.isNull())
        Canvas.drawImage(Centred(headerSlot(DST, 0.50, 0.75), box), level);
}

void TWQBoardFrame::paintStudentRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    auto* row = static_cast<TSelfListItem*>(Sender);
    // The row only borrows the student, which StudentList owns; a row without data paints nothing.
    const auto* student = static_cast<const TSingleStudent*>(row->Data());
    if (!student)
        return;
    QColor back = row->theIndex % 2 == 0 ? QColor::fromRgba(0xFFF5F5F5) : QColor(Qt::white);
    if (row->DrawSelected)
        back = QColor::fromRgba(0xFFA6A4FF);
    Canvas.fillRect(DST, back);
    Canvas.setPen(Qt::black);
    Canvas.setFont(SizedFont(14));
    const double w = DST.width();
    const double h = DST.height();
    // The columns begin at 0.05 and 0.50 of the width, level with the header's slots. The name
    // ends at 0.35, clear of the level.
    Canvas.drawText(QRectF(DST.x() + 0.05 * w, DST.y() + 1, 0.30 * w, h - 3),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, student->AliasName);
    Canvas.drawText(QRectF(DST.x() + 0.50 * w, DST.y() + 1, 0.20 * w, h - 3),
                    Qt::AlignCenter | Qt::TextSingleLine, student->theLevel);
}

// StudentList takes ownership and the row gets a plain pointer. Without a free row the student is
// still kept, counted and found by findStudent, but not shown. An earlier entry with the same user
// name is not looked for.
void TWQBoardFrame::addStudent(std::unique_ptr<TSingleStudent> Student)
{
    TSingleStudent* student = Student.get();
    StudentList.push_back(std::move(Student));
    if (TSelfListItem* slot = StudentListView->FindAFreeItem()) {
        slot->SetData(student);
        slot->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                  float&) { paintStudentRow(Sender, Canvas, DST); };
        slot->isFree = false;
    }
    StudentListView->ResetIndex();
    StudentListView->Repaint();
}

void TWQBoardFrame::showStudentCount()
{
    Text13->SetText(QString::number(StudentList.size()) + QStringLiteral("人"));
}

void TWQBoardFrame::freeStudents()
{
    // The rows go first, since they point at the students that the next step destroys.
    if (StudentListView)
        StudentListView->Clear();
    StudentList.clear();
}

// Returns the first exact match, or null. The pointer holds only until that student leaves or the
// list is emptied, so callers use it at once.
TSingleStudent* TWQBoardFrame::findStudent(const QString& UserName) const
{
    for (const auto& s : StudentList) {
        if (s->UserName == UserName)
            return s.get();
    }
    return nullptr;
}

// "--start--" empties the list, each further line adds one student, and "--stop--" brings the
// count up to date. Until then Text13 keeps its former number.
void TWQBoardFrame::ReceiveStudentList(const QString& inStr)
{
    if (inStr == QLatin1String("--start--")) {
        freeStudents();
        return;
    }
    if (inStr == QLatin1String("--stop--")) {
        if (!StudentList.empty())
            StudentListView->Repaint();
        showStudentCount();
        return;
    }
    auto student = std::make_unique<TSingleStudent>();
    student->ReadFromString(inStr);
    addStudent(std::move(student));
}

void TWQBoardFrame::AStudentComeIn(const QString& inStr)
{
    auto student = std::make_unique<TSingleStudent>();
    student->ReadFromString(inStr);
    addStudent(std::move(student));
    showStudentCount();
}

// inStr is the bare user name; an unknown one changes nothing.
void TWQBoardFrame::AStudentLeave(const QString& inStr)
{
    for (auto it = StudentList.begin(); it != StudentList.end(); ++it) {
        if ((*it)->UserName != inStr)
            continue;
        // Ownership is taken out first, so that the student outlives the erase and its address can
        // still identify the row to delete. It is freed only after that, before the repaint.
        std::unique_ptr<TSingleStudent> leaving = std::move(*it);
        StudentList.erase(it);
        StudentListView->Delete(static_cast<const void*>(leaving.get()));
        leaving.reset();
        StudentListView->Repaint();
        showStudentCount();
        // The erase has invalidated the iterator, so the loop must end here; at most one entry is
        // removed per call.
        return;
    }
}

} // namespace classroom
