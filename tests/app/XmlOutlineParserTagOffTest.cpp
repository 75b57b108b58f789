// With tag mode off the editor's parser must give exactly what the base parser gives.
#include "app/XmlOutlineParser.h"
#include "tests/support/OutlineParserCases.h"

namespace outline_test {

INSTANTIATE_TYPED_TEST_SUITE_P(XmlTagModeOff, OutlineParserTest, CXmlOutlineParser);

}  // namespace outline_test
