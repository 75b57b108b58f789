// The outline parser over any text and any run of edits, with the default block
// types, a built-in language's, or types made from the input.
#include "fuzz/OutlineDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsr::fuzz::Bytes in(data, size);
  CTsrOutlineParser parser;
  tsr::fuzz::Configure(parser, in);
  tsr::fuzz::OutlineRun<CTsrOutlineParser> run(parser);
  run.Edit(in);

  // Reading the whole text again gives what a fresh parse gives.
  run.ParseAll();
  CTsrOutlineParser freshParser;
  tsr::fuzz::Bytes again(data, size);
  tsr::fuzz::Configure(freshParser, again);
  tsr::fuzz::OutlineRun<CTsrOutlineParser> fresh(freshParser);
  fresh.text = run.text;
  fresh.ParseAll();
  FUZZ_CHECK(tsr::fuzz::Dump(run.root, false) == tsr::fuzz::Dump(fresh.root, false),
             "the edited tree differs from a fresh parse of its text:\n" + run.text.ToUtf8());
  return 0;
}
