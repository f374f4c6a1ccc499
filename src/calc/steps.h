#pragma once
// The worked solution of a·x² + b·x + c = 0 as a school writes it, from the
// texts of the coefficient fields: structured lines in Russian (UTF-8) for a
// window to lay out, and the points a graph needs, in double.
//
// The numbers are the typed decimals exactly; every "=" in a line holds
// exactly, and "≈" joins a rounded number. Powers of ten are written as a
// school writes them (2,5·10¹⁵, 10⁻⁵), never as the main window's "E".
//
// Line breaking: a line may break only between terms. Every space where it
// must not (inside brackets, either side of a "/" between whole expressions,
// as in "(5 + 7) / 4") is a no-break space U+00A0, so a view that breaks at
// ordinary spaces breaks right; a "/" written without spaces stands between
// two digits ("21/10", "√2/2"), where no line breaks. The texts hold no other
// invisible characters. plainText writes ordinary spaces throughout.

#include <string>
#include <vector>

namespace calc {

struct EquationTexts {
    std::string a, b, c;
    std::string selector = "2"; // the rounding selector; only its failure matters here
};

struct StepLine {
    enum class Kind {
        Equation,     // the equation as typed
        Coefficients, // a = 1; b = −2; c = −1
        Step,         // a step of an equation solved without D: x² = 9, x(x − 6) = 0
        Discriminant, // D = b² − 4ac = …, or D₁ = k² − ac = … for an even b
        Conclusion,   // D > 0, значит, … ; notes on rounded coefficients
        Formula,      // x₁,₂ = (−b ± √D) / (2a) = …, √180 = √(36·5) = 6√5
        Roots,        // the exact roots
        Decimals,     // the roots in decimals
        Vieta,        // the check by Vieta's formulas, or the second way by them
        Answer,       // Ответ: …
        Factored,     // a(x − x₁)(x − x₂)
        Vertex,       // the vertex of the parabola
    };
    Kind kind;
    std::string text;
};

// A point the graph marks and labels.
struct GraphMark {
    enum class Kind { Root, Vertex };
    Kind kind;
    double x = 0, y = 0;
    // "x₁ = 2", "x₁ ≈ 2,41421356237309" (a root), "(1,5; −0,5)" (the vertex):
    // the text of the exact value, after "≈" where it is rounded.
    std::string label;
};

struct Explanation {
    // One line saying why the main window shows nothing for these fields;
    // empty when it shows a result.
    std::string verdict;
    std::vector<StepLine> lines;

    // The graph of y = a·x² + b·x + c, when all three are doubles and the
    // curve is a parabola or a line.
    bool drawable = false;
    double a = 0, b = 0, c = 0;
    std::vector<GraphMark> marks; // the real roots (x1 first), then the vertex
    std::string curveText;        // "y = 2x² − 6x + 4"
};

Explanation explainEquation(const EquationTexts &texts);

// The verdict and the steps as plain text, one line each, with ordinary
// spaces.
std::string plainText(const Explanation &explanation);

// A double in the program's number text with proper minus signs ("−").
std::string mathNumber(double v);

} // namespace calc
