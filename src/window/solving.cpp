// Solving the equation and computing coefficients from roots.

#include "window/form1.h"

#include "calc/typedsolve.h"

namespace {

QString textOf(const calc::ShownNumber &n) { return QString::fromStdString(n.text); }

std::string textIn(const ui::TextBox *field) { return field->text().toStdString(); }

} // namespace

void Form1::Command1_Click()
{
    solveSteps();
    ui::moveFocus(Text1);
    emit solveDone();
}

// The equation as typed: the coefficients are the exact decimals of their
// texts, and each number shown is the text of the exact result.
void Form1::solveSteps()
{
    if (!setapprox())
        return;
    const calc::TypedSolution solution = calc::solveTyped(textIn(Text1), textIn(Text2), textIn(Text3));
    if (solution.status != calc::TypedStatus::Done)
        return;

    switch (solution.kind) {
    case calc::Solution::Kind::TwoRoots:
        Label7->setText(QStringLiteral("x1=") + cutnumber(solution.x1) + QStringLiteral("; x2=")
                        + cutnumber(solution.x2));
        break;
    case calc::Solution::Kind::OneRoot: Label7->setText(QStringLiteral("x=") + cutnumber(solution.x1)); break;
    case calc::Solution::Kind::NoRealRoot: Label7->setText(QStringLiteral("Нет решений")); break;
    }
    // Also without real roots, so that the box never shows the discriminant
    // of an earlier equation.
    Label11->setText(textOf(solution.d));
    lastSolved = {Text1->text(), Text2->text(), Text3->text(), Label7->text()};
    if (!recordSolve())
        return; // a full journal: the error exit, as any failure
}

// The journal records the solve's result unless "Не записывать в журнал" is
// ticked; only a tick (1) counts, a greyed box records. Fails when the
// journal is full.
bool Form1::recordSolve()
{
    if (Check3->isTicked())
        return true;
    return addtojournal(Label7->text());
}

void Form1::Command5_Click()
{
    coefficientsSteps();
    ui::moveFocus(Text4);
    emit solveDone();
}

void Form1::coefficientsSteps()
{
    if (!setapprox())
        return;
    const calc::TypedCoefficients reduced = calc::coefficientsTyped(textIn(Text4), textIn(Text5));
    if (reduced.status != calc::TypedStatus::Done)
        return;
    Text1->setText(QStringLiteral("1"));
    Text2->setText(cutnumber(reduced.b));
    Text3->setText(cutnumber(reduced.c));
    if (!Check2->isTicked())
        return;
    if (!addtojournal(QStringLiteral("a=1; b=") + Text2->text() + QStringLiteral("; c=") + Text3->text()))
        return; // a full journal: the error exit, as any failure
}

// While the one-root option is ticked, x2 is locked to x1.
void Form1::Check1_Click()
{
    if (Check1->isTicked()) {
        Text5->setText(Text4->text());
        Text5->setEnabled(false);
    } else {
        Text5->setEnabled(true);
    }
    ui::moveFocus(Text4); // does nothing while the window is hidden
}
