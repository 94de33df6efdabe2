#pragma once
// Calculator text to LaTeX (for the math field and for typeset results) and
// LaTeX from the math field back to calculator text.
#include <string>
#include <vector>

namespace vellumo {

// The editing form goes into the math field; the display form (display = true)
// typesets results: mixed fractions before a factor and thin spaces for
// written products. Never throws; text the tokenizer rejects is still shown.
std::string textToLatex(const std::string& text, bool display = false);

// What the user typed in the math field, as calculator text. Never throws.
std::string latexToText(const std::string& latex);

// One name of the language as LaTeX: \alpha, \operatorname{sin}, x_{1}, \mathrm{ab}.
std::string nameToLatex(const std::string& name);

struct LatexSymbol {
  const char* command;  // without the backslash
  const char* text;     // UTF-8 character
};

// Command names and their characters; the math field is configured with these.
const std::vector<LatexSymbol>& latexSymbols();       // \approx ≈ …, in table order
const std::vector<LatexSymbol>& blackboardLetters();  // \mathbb{R} ℝ …
const std::vector<LatexSymbol>& greekLetters();       // \alpha α …
const std::vector<std::string>& accentCommands();     // vec, hat, …
// Names written \operatorname{…}, which the math field treats as functions.
const std::vector<std::string>& operatorNames();

// Everything the math field is configured with, as one JSON object:
// {"symbols": {"approx": "≈", …}, "blackboard": {"R": "ℝ", …},
//  "greek": {"alpha": "α", …}, "accents": ["vec", …], "operatorNames": ["sin", …]}.
std::string latexTablesJson();

// Table look-ups; nullptr when absent.
const char* symbolCommandFor(const std::string& character);  // first command in table order
const char* symbolCharacterFor(const std::string& command);
const char* greekCommandFor(const std::string& character);  // the later name on a shared character
const char* greekCharacterFor(const std::string& command);
bool isOperatorName(const std::string& name);
bool isAccentCommand(const std::string& name);

}  // namespace vellumo
