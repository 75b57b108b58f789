// Millions of random edits of the text buffer and the line-feed index, checked
// against a plain string: insertions and deletions with and without line
// feeds, at random places (the gap and the index's step travel far) and
// clustered ones (they hardly move), with views and contiguous ranges taken
// between the edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "editctrl/GapBuffer.h"
#include "editctrl/LineStartIndex.h"

namespace {

struct Scenario {
  const char* name;
  unsigned seed;
  int steps;
  int targetLength;     // the text grows to about this and then keeps its size
  int clusterPercent;   // edits near the previous one
  int lineFeedPercent;  // characters of inserted text that are line feeds
  int maxPiece;         // longest insertion or deletion
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name << " (seed " << s.seed << ")"; }

class TextStorageRandomTest : public testing::TestWithParam<Scenario> {
protected:
  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Chance(int percent) { return Rand(0, 99) < percent; }
  int Length() const { return static_cast<int>(m_text.size()); }

  int Position() {
    const Scenario& s = GetParam();
    if (Chance(s.clusterPercent)) m_last = std::clamp(m_last + Rand(-3, 3), 0, Length());
    else m_last = Rand(0, Length());
    return m_last;
  }

  std::wstring Piece() {
    const Scenario& s = GetParam();
    // Mostly single characters, as typing makes them; now and then a block.
    const int n = Chance(80) ? 1 : Rand(1, Chance(5) ? 20 * s.maxPiece : s.maxPiece);
    std::wstring piece;
    for (int i = 0; i < n; ++i) piece += Chance(s.lineFeedPercent) ? L'\n' : static_cast<wchar_t>(L'a' + Rand(0, 25));
    return piece;
  }

  void Insert() {
    const int pos = Position();
    const std::wstring piece = Piece();
    m_text.insert(static_cast<size_t>(pos), piece);
    m_buffer.Insert(pos, piece);
    m_index.OnInsert(pos, piece);
  }

  void Delete() {
    const int pos = Position();
    const int count = std::min(Chance(80) ? 1 : Rand(1, GetParam().maxPiece), Length() - pos);
    m_text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
    m_buffer.Delete(pos, count);
    m_index.OnDelete(pos, count);
  }

  void Replace() {
    const int pos = Position();
    if (pos >= Length()) return;
    const wchar_t ch = Chance(50) ? L'\n' : L'r';
    m_index.OnReplace(pos, m_text[static_cast<size_t>(pos)], ch);
    m_text[static_cast<size_t>(pos)] = ch;
    m_buffer.SetAt(pos, ch);
  }

  // Cheap checks after every step, around the place of the last edit.
  void CheckNearLastEdit(int step) {
    ASSERT_EQ(m_buffer.GetLength(), Length()) << "step " << step;
    ASSERT_EQ(m_index.TextLength(), Length()) << "step " << step;
    const int first = std::max(m_last - Rand(0, 40), 0);
    const int count = Rand(0, 80);
    const std::wstring expected = m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count));
    if (Chance(10)) {
      ASSERT_EQ(m_buffer.Contiguous(first, count), expected) << "step " << step;
    } else {
      ASSERT_TRUE(m_buffer.View(first, count) == expected) << "step " << step;
    }

    const int o = std::clamp(m_last + Rand(-2, 2), 0, Length());
    const size_t next = m_text.find(L'\n', static_cast<size_t>(o));
    ASSERT_EQ(m_index.NextAtOrAfter(o), next == std::wstring::npos ? -1 : static_cast<int>(next))
        << "step " << step << " offset " << o;
    const size_t prev = o > 0 ? m_text.rfind(L'\n', static_cast<size_t>(o - 1)) : std::wstring::npos;
    ASSERT_EQ(m_index.PrevBefore(o), prev == std::wstring::npos ? -1 : static_cast<int>(prev))
        << "step " << step << " offset " << o;
  }

  // The whole text and every line feed, now and then.
  void CheckAll(int step) {
    ASSERT_TRUE(m_buffer.View() == m_text) << "step " << step;
    ASSERT_NO_THROW(m_index.Check(m_buffer.View())) << "step " << step;
    const int rows = static_cast<int>(std::count(m_text.begin(), m_text.end(), L'\n'));
    ASSERT_EQ(m_index.Count(), rows) << "step " << step;
    ASSERT_EQ(m_index.CountBefore(Length() + 1), rows) << "step " << step;
  }

  std::mt19937 m_rng{GetParam().seed};
  std::wstring m_text;
  GapBuffer m_buffer;
  LineStartIndex m_index;
  int m_last = 0;
};

TEST_P(TextStorageRandomTest, BufferAndIndexFollowAPlainString) {
  const Scenario& s = GetParam();
  m_index.Reset(m_buffer.View());
  for (int step = 0; step < s.steps; ++step) {
    const bool grow = Length() < s.targetLength;
    const int kind = Rand(0, 99);
    if (kind < 5) Replace();
    else if (kind < (grow ? 70 : 35)) Insert();
    else Delete();
    ASSERT_NO_FATAL_FAILURE(CheckNearLastEdit(step));
    if (step % 2000 == 0 || step == s.steps - 1) {
      ASSERT_NO_FATAL_FAILURE(CheckAll(step));
    }
    // Now and then the text is replaced as a whole, as opening a file does.
    if (step % 250000 == 249999) {
      m_buffer.Assign(m_text);
      m_index.Reset(m_buffer.View());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TextStorageRandomTest,
                         testing::Values(Scenario{"Scattered", 11, 600000, 3000, 0, 10, 12},
                                         Scenario{"Clustered", 12, 600000, 3000, 95, 10, 12},
                                         Scenario{"ClusteredWithoutLineFeeds", 13, 300000, 3000, 95, 0, 12},
                                         Scenario{"ScatteredManyLineFeeds", 14, 300000, 1000, 0, 60, 30},
                                         Scenario{"MostlyClustered", 15, 300000, 20000, 70, 5, 200}),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
