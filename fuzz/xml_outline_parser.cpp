// The tag-aware outline parser over any text and any run of edits, in tag mode
// or not, with the markup definition's block types or another's.
#include "app/XmlOutlineParser.h"
#include "fuzz/OutlineDriver.h"

namespace {

void Setup(CXmlOutlineParser& parser, tsr::fuzz::Bytes& in) {
  const unsigned mode = in.Byte();
  // Mostly the markup definition, which is what tag mode goes with.
  if (mode & 0x80) tsr::fuzz::Configure(parser, in);
  else tsr::fuzz::BuiltInConfigs()[3].ApplyTo(parser);
  parser.SetXmlMode((mode & 1) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsr::fuzz::Bytes in(data, size);
  CXmlOutlineParser parser;
  Setup(parser, in);
  tsr::fuzz::OutlineRun<CXmlOutlineParser> run(parser);
  run.Edit(in);

  run.ParseAll();
  CXmlOutlineParser freshParser;
  tsr::fuzz::Bytes again(data, size);
  Setup(freshParser, again);
  tsr::fuzz::OutlineRun<CXmlOutlineParser> fresh(freshParser);
  fresh.text = run.text;
  fresh.ParseAll();
  FUZZ_CHECK(tsr::fuzz::Dump(run.root, true) == tsr::fuzz::Dump(fresh.root, true),
             "the edited tree differs from a fresh parse of its text:\n" + run.text.ToUtf8());
  return 0;
}
