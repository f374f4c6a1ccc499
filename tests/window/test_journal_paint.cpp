// What the journal list paints when it grows, and the rows it draws itself.

#include "support/formfixture.h"
#include "support/paintedregion.h"
#include "window/listbox_rows.h"

#include <QFontInfo>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <functional>

namespace {

// The viewport as the window shows it, and as the list draws it anew.
QImage shown(QWidget *viewport)
{
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage drawnAnew(QWidget *viewport) { return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class JournalPaint : public FormTest {};

// A solve that scrolls the journal moves the rows that stay and paints the
// new entry and the one that lost the selection, not the whole list.
TEST_F(JournalPaint, AScrollingSolvePaintsOnlyTheRowsThatChange)
{
    ui::ListBox *list = startWithJournalOfTwenty();
    list->setSelectedIndex(list->lastAddedIndex());
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->drawsPlainRows(); }));
    QWidget *viewport = list->viewport();
    const int top = list->indexAt(QPoint(1, 1)).row();
    ASSERT_GT(top, 0) << "the journal does not scroll";

    PaintedRegion painted(viewport);
    solveAgain(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitFor([&painted] { return !painted.region.isEmpty(); }));
    QCoreApplication::processEvents();

    ASSERT_EQ(list->entryCount(), 21);
    ASSERT_GT(list->indexAt(QPoint(1, 1)).row(), top) << "the solve did not scroll the journal";
    const QRect added = list->entryRect(20);
    const QRect unselected = list->entryRect(19);
    EXPECT_TRUE(painted.region.contains(added.intersected(viewport->rect())));
    EXPECT_TRUE(painted.region.contains(unselected));
    EXPECT_FALSE(painted.region.intersects(list->entryRect(list->indexAt(QPoint(1, 1)).row())))
        << "the row at the top was painted anew";
    EXPECT_EQ(shown(viewport), drawnAnew(viewport)) << "the moved rows differ from a fresh drawing";
}

// The rows the list draws itself match its item delegate's drawing to the
// pixel in every state a row without the focus takes; a text too long for
// its row is left to the delegate, which elides it.
TEST_F(JournalPaint, RowsDrawnByTheListMatchTheDelegate)
{
    start();
    ui::ListBox *list = form->List1;
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->drawsPlainRows(); }));
    struct Row {
        const char *text;
        QStyle::State state;
    };
    const Row rows[] = {
        {"1) x1=2; x2=1", QStyle::State_None},
        {"2) Нет решений", QStyle::State_Selected | QStyle::State_Active},
        {"3) a=1; b=-0,75; c=0,140625", QStyle::State_Selected},
        {"32767) x=-1,2345678901E+15", QStyle::State_Active},
    };
    QStyleOptionViewItem base;
    base.initFrom(list);
    base.font = list->font();
    base.fontMetrics = list->fontMetrics();
    base.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    base.showDecorationSelected = list->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr,
                                                           list);
    base.widget = list;
    base.features = QStyleOptionViewItem::HasDisplay;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        QStyleOptionViewItem option = base;
        option.text = QString::fromUtf8(row.text);
        option.state = (base.state & ~(QStyle::State_Selected | QStyle::State_Active)) | row.state;
        option.rect = QRect(0, 0, list->viewport()->width(), QFontMetrics(list->font()).height() + 2);
        EXPECT_TRUE(ui::drawsAlike(option, list->itemDelegate(), list, 1.0));
        EXPECT_TRUE(ui::drawsAlike(option, list->itemDelegate(), list, 2.0)) << "at scale 2";
        option.rect.setWidth(QFontMetrics(list->font()).horizontalAdvance(option.text) / 2);
        QImage scratch(option.rect.size(), QImage::Format_RGB32);
        QPainter painter(&scratch);
        ui::RowLayouts layouts;
        EXPECT_FALSE(ui::drawPlainRow(painter, option, list, layouts)) << "a text that does not fit";
    }
}

// A row drawn again from the layout the list kept of it draws as it would
// laid out anew, and a layout is used again only for the same text, font,
// width and alignment.
TEST_F(JournalPaint, RowsDrawnFromAKeptLayoutMatchAFreshOne)
{
    start();
    ui::ListBox *list = form->List1;
    QStyleOptionViewItem base;
    base.initFrom(list);
    base.font = list->font();
    base.fontMetrics = list->fontMetrics();
    base.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    base.showDecorationSelected = true;
    base.features = QStyleOptionViewItem::HasDisplay;
    base.text = QStringLiteral("7) x1=2,25; x2=1");
    base.state |= QStyle::State_Selected | QStyle::State_Active;
    const int fits = QFontMetrics(base.font).horizontalAdvance(base.text) + 20;
    base.rect = QRect(0, 0, 2 * fits, QFontMetrics(base.font).height() + 2);
    QFont larger = base.font;
    larger.setPixelSize(QFontInfo(base.font).pixelSize() + 4);
    struct Change {
        const char *what;
        std::function<void(QStyleOptionViewItem &)> change;
    };
    const Change changes[] = {
        {"no longer selected", [](QStyleOptionViewItem &o) { o.state &= ~QStyle::State_Selected; }},
        {"another text as long", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("8) x1=2,25; x2=7"); }},
        {"too narrow for the text", [fits](QStyleOptionViewItem &o) { o.rect.setWidth(fits / 2); }},
        {"a larger font", [&larger](QStyleOptionViewItem &o) { o.font = larger; }},
        {"aligned to the right",
         [](QStyleOptionViewItem &o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; }},
    };
    const auto drawn = [list](const QStyleOptionViewItem &option, ui::RowLayouts &layouts, bool &drew) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drew = ui::drawPlainRow(painter, option, list, layouts);
        return image;
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        ui::RowLayouts kept;
        bool drew = false, drewAnew = false;
        drawn(base, kept, drew);
        ASSERT_TRUE(drew);
        QStyleOptionViewItem again = base;
        c.change(again);
        ui::RowLayouts fresh;
        const QImage fromKept = drawn(again, kept, drew);
        const QImage anew = drawn(again, fresh, drewAnew);
        EXPECT_EQ(drew, drewAnew);
        EXPECT_EQ(fromKept, anew);
    }
}

// A long entry that brings the horizontal scroll bar beside the vertical one
// leaves the list as a fresh drawing shows it: the corner between the two
// bars painted.
TEST_F(JournalPaint, ALongEntryLeavesTheListAsDrawnAnew)
{
    ui::ListBox *list = startWithJournalOfTwenty();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->drawsPlainRows(); }));
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    ASSERT_FALSE(list->horizontalScrollBar()->isVisible());

    PaintedRegion painted(list);
    list->append(QStringLiteral("21) x1=-1,2345678901; x2=9876543210,0123456789 a=1; b=2; c=3"));
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->horizontalScrollBar()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitFor([&painted] { return !painted.region.isEmpty(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(shown(list), drawnAnew(list));
}
