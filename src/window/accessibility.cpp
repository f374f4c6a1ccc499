// Qt builds what screen readers see of a widget from its class; a few of the
// program's controls need more than that: a field whose label lies in
// another frame, a drop-down list that Qt labels by its frame and gives no
// text, an empty label that Qt names after its frame, the menu "?" and the
// About window. Those
// objects carry marks, and a factory of interfaces wraps Qt's interface of a
// marked object in one that corrects what the marks say.

#include "window/accessibility.h"

#include "about/form2.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

namespace ui {

namespace {

const char *const byBuddiesMark = "tavrel.accessibleByBuddies";
const char *const nameMark = "tavrel.accessibleName";
const char *const roleMark = "tavrel.accessibleRole";
const char *const textNameMark = "tavrel.accessibleNameIsText";
const char *const chosenTextMark = "tavrel.accessibleChosenText";

bool isMarked(const QObject *object)
{
    for (const char *what : {byBuddiesMark, nameMark, roleMark, textNameMark, chosenTextMark})
        if (object->property(what).isValid())
            return true;
    return false;
}

// The labels in the control's window whose buddy is the control.
QList<QLabel *> buddiesOf(const QObject *object)
{
    QList<QLabel *> found;
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget)
        return found;
    for (QLabel *label : widget->window()->findChildren<QLabel *>())
        if (label->buddy() == widget)
            found << label;
    return found;
}

// The chosen item's text of a drop-down list, read only, as one line with
// the caret at its start.
class ChosenText : public QAccessibleTextInterface {
public:
    explicit ChosenText(QComboBox *selector) : selector_(selector) {}

    QString text(int startOffset, int endOffset) const override
    {
        return whole().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(whole().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString whole() const { return selector_ ? selector_->currentText() : QString(); }
    QPointer<QComboBox> selector_;
};

class Corrected : public QAccessibleInterface {
public:
    explicit Corrected(QAccessibleInterface *qts) : qts_(qts), object_(qts->object())
    {
        auto *selector = qobject_cast<QComboBox *>(object_);
        if (selector && selector->property(chosenTextMark).toBool())
            chosenText_ = std::make_unique<ChosenText>(selector);
    }

    bool isValid() const override { return object_ && qts_->isValid(); }
    QObject *object() const override { return object_; }
    QWindow *window() const override { return qts_->window(); }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = qts_->relations(match);
        if (!object_ || !object_->property(byBuddiesMark).toBool())
            return found;
        found.removeIf([](const auto &relation) {
            return relation.second == QAccessible::Label && relation.first
                   && qobject_cast<QGroupBox *>(relation.first->object());
        });
        if (match & QAccessible::Label) {
            for (QLabel *label : buddiesOf(object_)) {
                QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(label);
                const bool known = std::any_of(found.cbegin(), found.cend(), [&](const auto &r) {
                    return r.first == labelInterface && r.second == QAccessible::Label;
                });
                if (labelInterface && !known)
                    found.append({labelInterface, QAccessible::Label});
            }
        }
        return found;
    }

    QAccessibleInterface *focusChild() const override { return qts_->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return qts_->childAt(x, y); }
    QAccessibleInterface *parent() const override { return qts_->parent(); }
    QAccessibleInterface *child(int index) const override { return qts_->child(index); }
    int childCount() const override { return qts_->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return qts_->indexOfChild(child); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && object_) {
            const QVariant name = object_->property(nameMark);
            if (name.isValid())
                return name.toString();
            if (object_->property(textNameMark).isValid())
                if (auto *label = qobject_cast<QLabel *>(object_))
                    return label->text();
        }
        return qts_->text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override { qts_->setText(t, text); }
    QRect rect() const override { return qts_->rect(); }
    QAccessible::Role role() const override
    {
        if (object_) {
            const QVariant role = object_->property(roleMark);
            if (role.isValid())
                return static_cast<QAccessible::Role>(role.toInt());
        }
        return qts_->role();
    }
    QAccessible::State state() const override { return qts_->state(); }
    QColor foregroundColor() const override { return qts_->foregroundColor(); }
    QColor backgroundColor() const override { return qts_->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && chosenText_)
            return static_cast<QAccessibleTextInterface *>(chosenText_.get());
        return qts_->interface_cast(type);
    }
    void virtual_hook(int id, void *data) override { qts_->virtual_hook(id, data); }

private:
    // Qt's own interface of the object; Qt's cache of interfaces keeps it.
    QAccessibleInterface *qts_;
    QPointer<QObject> object_;
    std::unique_ptr<ChosenText> chosenText_;
};

// Set while Qt's own interface of a marked object is being made.
bool makingQtsOwn = false;

// Qt's interface of an entry of the menu bar is made by the menu bar's.
QAccessibleInterface *qtsMenuBarEntry(QAction *action)
{
    for (QObject *owner : action->associatedObjects()) {
        auto *bar = qobject_cast<QMenuBar *>(owner);
        if (!bar)
            continue;
        QAccessibleInterface *barInterface = QAccessible::queryAccessibleInterface(bar);
        const qsizetype index = bar->actions().indexOf(action);
        if (barInterface && index >= 0 && index < barInterface->childCount())
            return barInterface->child(static_cast<int>(index));
    }
    return nullptr;
}

QAccessibleInterface *correctedFactory(const QString &className, QObject *object)
{
    if (makingQtsOwn || !object || className != QLatin1String(object->metaObject()->className())
        || !isMarked(object))
        return nullptr;
    makingQtsOwn = true;
    QAccessibleInterface *qts = nullptr;
    if (auto *action = qobject_cast<QAction *>(object))
        qts = qtsMenuBarEntry(action);
    else
        qts = QAccessible::queryAccessibleInterface(object);
    makingQtsOwn = false;
    return qts ? new Corrected(qts) : nullptr;
}

// Marks the object, and drops an interface that Qt made before the mark
// (setting a name or a text makes one as soon as a screen reader listens),
// so that the next question gets the corrected one.
void mark(QObject *object, const char *what, const QVariant &value)
{
    static const bool installed = [] {
        QAccessible::installFactory(correctedFactory);
        return true;
    }();
    (void)installed;
    object->setProperty(what, value);
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(object);
    if (known && !dynamic_cast<Corrected *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    mark(this, roleMark, static_cast<int>(QAccessible::Notification));
    hide();
}

void Announcer::announce(const QString &message)
{
    hide();
    setProperty(nameMark, message);
    show();
    emit announced(message);
}

void presentByBuddies(QObject *object) { mark(object, byBuddiesMark, true); }

void presentWithName(QObject *object, const QString &name) { mark(object, nameMark, name); }

void presentByText(QLabel *label) { mark(label, textNameMark, true); }

void presentWithRole(QObject *object, QAccessible::Role role)
{
    mark(object, roleMark, static_cast<int>(role));
}

void presentWithChosenText(QComboBox *selector) { mark(selector, chosenTextMark, true); }

namespace {

// What the screen shows after a click of a solving button, when the click
// changed it or recorded it in the journal.
class Telling : public QObject {
public:
    Telling(Form1 &form, QAbstractButton *button, std::function<QString()> shown)
        : QObject(button), form_(form), shown_(std::move(shown))
    {
        // Pressed comes before the click's handler, clicked after it.
        connect(button, &QAbstractButton::pressed, this, [this] {
            before_ = shown_();
            entries_ = form_.List1->entryCount();
        });
        connect(button, &QAbstractButton::clicked, this, [this] {
            const QString now = shown_();
            if (now != before_ || form_.List1->entryCount() != entries_)
                announcer(form_)->announce(now);
            before_ = now;
            entries_ = form_.List1->entryCount();
        });
    }
    static Announcer *announcer(Form1 &form)
    {
        return form.centralWidget()->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    }

private:
    Form1 &form_;
    std::function<QString()> shown_;
    QString before_;
    int entries_ = 0;
};

} // namespace

void describeForScreenReaders(Form1 &form)
{
    // Each field is labelled by the label before it, which a screen reader
    // reads in front of the field's short name.
    const std::pair<QLabel *, QWidget *> labelled[] = {{form.Label2, form.Text1},  {form.Label3, form.Text2},
                                                       {form.Label4, form.Text3},  {form.Label9, form.Text4},
                                                       {form.Label10, form.Text5}, {form.Label5, form.Combo1}};
    for (auto [label, control] : labelled) {
        label->setBuddy(control);
        presentByBuddies(control);
    }
    presentWithChosenText(form.Combo1);

    // The two buttons "Решить" sound alike.
    form.Command1->setAccessibleDescription(QStringLiteral("решить уравнение"));
    form.Command5->setAccessibleDescription(QStringLiteral("уравнение по корням"));

    // Labels are named by their text, also while it is empty: Qt would name
    // an empty one after its frame. Nothing is ever written into Label8.
    // The discriminant's box is labelled by its caption, the result's by its
    // frame.
    form.Label12->setBuddy(form.Label11);
    for (QLabel *label : std::initializer_list<QLabel *>{form.Label7, form.Label11, form.Label8})
        presentByText(label);
    presentByBuddies(form.Label11);
    presentByBuddies(form.Label8);

    presentWithName(form.mnuHelp->menuAction(), QStringLiteral("Справка"));
    form.mnuHelp->setAccessibleName(QStringLiteral("Справка"));

    // The results, told when they come.
    auto *announcer = new Announcer(form.centralWidget());
    // A closed selector that the keys change says nothing a screen reader
    // speaks (Qt 6.4 offers it no selected item): the chosen item is told.
    QObject::connect(form.Combo1, &QComboBox::currentIndexChanged, announcer, [&form, announcer] {
        if (form.Combo1->hasFocus() && !form.Combo1->view()->isVisible())
            announcer->announce(form.Combo1->currentText());
    });
    new Telling(form, form.Command1, [&form] {
        return form.Label7->text() + QStringLiteral("; дискриминант ") + form.Label11->text();
    });
    new Telling(form, form.Command5, [&form] {
        return QStringLiteral("a=") + form.Text1->text() + QStringLiteral("; b=") + form.Text2->text()
               + QStringLiteral("; c=") + form.Text3->text();
    });
}

void describeForScreenReaders(Form2 &about)
{
    presentWithRole(&about, QAccessible::Dialog);
    presentWithRole(about.Line1, QAccessible::Separator);
    about.Image1->setAccessibleName(QStringLiteral("Значок Tavrel"));
}

} // namespace ui
