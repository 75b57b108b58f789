/*
 * Instantiates the shared typed outline parser test cases for CTsrOutlineParser.
 */
#include "tests/support/OutlineParserCases.h"

namespace outline_test {

INSTANTIATE_TYPED_TEST_SUITE_P(Base, OutlineParserTest, CTsrOutlineParser);

}  // namespace outline_test
