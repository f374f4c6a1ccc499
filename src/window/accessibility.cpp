// Qt builds what screen readers see of a widget from its class; a few of the
// program's controls need more than that: a field whose label lies in
// another frame, a drop-down list that Qt labels by its frame, an empty label
// that Qt names after its frame, the menu "?" and the About window. Those
// objects carry marks, and a factory of interfaces wraps Qt's interface of a
// marked object in one that corrects what the marks say.

#include "window/accessibility.h"

#include "about/form2.h"
#include "window/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>

namespace ui {

namespace {

const char *const byBuddiesMark = "tavrel.accessibleByBuddies";
const char *const nameMark = "tavrel.accessibleName";
const char *const roleMark = "tavrel.accessibleRole";

bool isMarked(const QObject *object)
{
    return object->property(byBuddiesMark).isValid() || object->property(nameMark).isValid()
        || object->property(roleMark).isValid();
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

class Corrected : public QAccessibleInterface {
public:
    explicit Corrected(QAccessibleInterface *qts) : qts_(qts), object_(qts->object()) {}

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
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return qts_->indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && object_) {
            const QVariant name = object_->property(nameMark);
            if (name.isValid())
                return name.toString();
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
        return qts_->interface_cast(type);
    }
    void virtual_hook(int id, void *data) override { qts_->virtual_hook(id, data); }

private:
    // Qt's own interface of the object; Qt's cache of interfaces keeps it.
    QAccessibleInterface *qts_;
    QPointer<QObject> object_;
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
        const int index = bar->actions().indexOf(action);
        if (barInterface && index >= 0)
            return barInterface->child(index);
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

void presentByBuddies(QObject *object) { mark(object, byBuddiesMark, true); }

void presentWithName(QObject *object, const QString &name) { mark(object, nameMark, name); }

void presentAsDialog(QObject *object)
{
    mark(object, roleMark, static_cast<int>(QAccessible::Dialog));
}

void describeForScreenReaders(Form1 &form)
{
    // Each field is labelled by the label before it; a screen reader reads
    // the label as the field's name.
    const std::pair<QLabel *, QWidget *> labelled[] = {
        {form.Label2, form.Text1}, {form.Label3, form.Text2}, {form.Label4, form.Text3},
        {form.Label9, form.Text4}, {form.Label10, form.Text5}, {form.Label5, form.Combo1}};
    for (auto [label, control] : labelled) {
        label->setBuddy(control);
        presentByBuddies(control);
    }
    for (ui::TextBox *field : {form.Text1, form.Text2, form.Text3, form.Text4, form.Text5})
        field->setAccessibleName(buddiesOf(field).value(0)->text());

    // The two buttons "Решить" sound alike.
    form.Command1->setAccessibleDescription(QStringLiteral("решить уравнение"));
    form.Command5->setAccessibleDescription(QStringLiteral("уравнение по корням"));

    // Nothing is ever written into Label8.
    presentWithName(form.Label8, QString());
    presentByBuddies(form.Label8);

    presentWithName(form.mnuHelp->menuAction(), QStringLiteral("Справка"));
    form.mnuHelp->setAccessibleName(QStringLiteral("Справка"));
}

void describeForScreenReaders(Form2 &about)
{
    presentAsDialog(&about);
    about.Image1->setAccessibleName(QStringLiteral("Значок Tavrel"));
}

} // namespace ui
