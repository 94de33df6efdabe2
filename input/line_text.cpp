#include "input/line_text.h"

#include <exception>

#include "engine/parser.h"
#include "engine/printer.h"

namespace vellumo {

LineText canonicalLine(const std::string& text) {
  LineText out{text, false};
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return out;
  try {
    Statement st = parseStatement(text);
    // A restriction would be lost by printing only the parts, so such lines stay as written.
    if (st.kind == StatementKind::Expr && !st.restrict) out.text = printNode(st.expr);
    else if (st.kind == StatementKind::Relation && !st.restrict)
      out.text = printNode(st.left) + " " + st.op + " " + printNode(st.right);
    out.ok = st.kind != StatementKind::Empty;
  } catch (const std::exception&) {
    out.text = text;
    out.ok = false;
  }
  return out;
}

}  // namespace vellumo
