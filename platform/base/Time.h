// CTime and CTimeSpan: a moment as seconds since 1970 (UTC), read and built
// in the local time zone, and the distance between two moments.
#pragma once

#include <ctime>
#include <functional>

#include "platform/base/Win32.h"

class CTimeSpan {
public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG seconds) : m_span(seconds) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_span(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  LONGLONG GetTimeSpan() const { return m_span; }
  LONGLONG GetDays() const { return m_span / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_span / 3600; }
  LONGLONG GetTotalMinutes() const { return m_span / 60; }
  LONGLONG GetTotalSeconds() const { return m_span; }
  // The parts below the next larger unit.
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }

  CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
  CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
  CTimeSpan& operator+=(CTimeSpan s) {
    m_span += s.m_span;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan s) {
    m_span -= s.m_span;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

private:
  LONGLONG m_span = 0;
};

class CTime {
public:
  CTime() = default;
  CTime(std::time_t t) : m_time(static_cast<LONGLONG>(t)) {}
  // A local date and time; nDST < 0 lets the time zone tell whether
  // summer time applies. Fields out of their ranges (month 13, day 0, a
  // year before 1900) give the invalid time, GetTime() == -1, rather than
  // a different date.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

  // Now, from the clock that tests may set (tsr::SetClock).
  static CTime GetCurrentTime();

  std::time_t GetTime() const { return static_cast<std::time_t>(m_time); }
  // Local time; false for the invalid time.
  bool GetLocalTm(struct tm* ptm) const;
  int GetYear() const;
  int GetMonth() const;  // 1 to 12
  int GetDay() const;    // 1 to 31
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 for Sunday to 7 for Saturday

  CTime operator+(CTimeSpan s) const { return CTime(static_cast<std::time_t>(m_time + s.GetTimeSpan())); }
  CTime operator-(CTimeSpan s) const { return CTime(static_cast<std::time_t>(m_time - s.GetTimeSpan())); }
  CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
  CTime& operator+=(CTimeSpan s) {
    m_time += s.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan s) {
    m_time -= s.GetTimeSpan();
    return *this;
  }
  auto operator<=>(const CTime&) const = default;

private:
  int Field(int tm::*field, int offset) const;
  LONGLONG m_time = 0;
};

namespace tsr {
// The clock behind CTime::GetCurrentTime; null puts the system's clock back.
void SetClock(std::function<std::time_t()> clock);
}  // namespace tsr
