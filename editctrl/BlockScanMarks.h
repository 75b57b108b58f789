// Places where the colour blocks, read forward from the start of the text,
// stand outside every block, kept between paints. Which of several blocks
// that span rows holds the top of a screen is read forward from the text's
// start; with these marks it is read from the nearest one above instead, so
// that a paint, a scroll or a keystroke at the end of a script of megabytes
// does not read all of it again.
//
// A mark at p says that the reading from the text's start takes up its search
// for the next open at p, outside every block. It rests on the text up to a
// few characters past p (the reach: the whole-word test after a close, an
// escape over a close's end), so an edit forgets the marks whose reach it
// falls in, and a reading that ends before nEnd starts from, and leaves, only
// marks whose reach ends before nEnd: what such a reading finds then does not
// depend on where it started. Anything else that changes how the blocks are
// read (the blocks, the word delimiters, the escapes) forgets them all.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

class BlockScanMarks {
public:
  // A reading leaves a mark no nearer than this to the one it started from or
  // left last: few marks, and a reading from the nearest one reads about this
  // much, plus the block it is in when that block is longer.
  static constexpr int kStep = 4096;

  // The reading's rules (anything that decides which block a character falls
  // in, in any form that tells two sets of rules apart), how far past a mark
  // it looks, and the revision of the text: marks kept for other rules, or
  // for a text changed by other means than an edit told here, are forgotten.
  void Agree(const std::wstring& strRules, int nReach, unsigned nRevision) {
    if (strRules == m_strRules && nReach == m_nReach && nRevision == m_nRevision) return;
    m_strRules = strRules;
    m_nReach = nReach;
    Clear(nRevision);
  }

  // Where a reading that ends before nEnd may start: the last mark whose
  // reach ends before nEnd, or the text's start.
  int StartFor(int nEnd) const {
    const auto it = std::upper_bound(m_marks.begin(), m_marks.end(), nEnd - m_nReach);
    return it == m_marks.begin() ? 0 : *std::prev(it);
  }

  // The places a reading from StartFor(nEnd) passes, kept kStep apart.
  class Reading {
  public:
    Reading(int nFrom, int nEnd, int nReach) : m_nFrom(nFrom), m_nLast(nFrom), m_nLimit(nEnd - nReach) {}
    int From() const { return m_nFrom; }
    void Reached(int nPos) {
      if (nPos - m_nLast < kStep || nPos > m_nLimit) return;
      m_new.push_back(nPos);
      m_nLast = nPos;
    }

  private:
    friend class BlockScanMarks;
    int m_nFrom;
    int m_nLast;
    int m_nLimit;
    std::vector<int> m_new;
  };

  Reading StartReading(int nEnd) const { return Reading(StartFor(nEnd), nEnd, m_nReach); }

  // The reading started from the last mark at or before its limit, so none
  // lay between its start and its limit, where it leaves its own.
  void Keep(const Reading& reading) {
    const auto it = std::upper_bound(m_marks.begin(), m_marks.end(), reading.m_nFrom);
    m_marks.insert(it, reading.m_new.begin(), reading.m_new.end());
  }

  // The text changed from nPos on, now at nRevision.
  void OnEdit(int nPos, unsigned nRevision) {
    m_marks.erase(std::upper_bound(m_marks.begin(), m_marks.end(), nPos - m_nReach), m_marks.end());
    m_nRevision = nRevision;
  }

  void Clear(unsigned nRevision) {
    m_marks.clear();
    m_nRevision = nRevision;
  }

  const std::vector<int>& Marks() const { return m_marks; }

private:
  std::wstring m_strRules;
  int m_nReach = 0;
  unsigned m_nRevision = 0;
  std::vector<int> m_marks;  // ascending
};
