/*
 * Stores CTime as seconds since 1970, and reads and builds it through the C library's local-time
 * calls. GetCurrentTime asks a replaceable clock held in one function-local static that SetClock
 * writes.
 */
#include "platform/base/Time.h"

#include <utility>

namespace {

std::function<std::time_t()>& Clock() {
  // Stays empty until SetClock is called, and an empty function means the system clock is used.
  static std::function<std::time_t()> clock;
  return clock;
}

}  // namespace

namespace tsr {
void SetClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }
}  // namespace tsr

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  m_time = -1;
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
      nMin > 59 || nSec < 0 || nSec > 59)
    return;
  struct tm t {};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  // Any positive nDST forces summer time, and any negative value leaves the choice to mktime.
  t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  const std::time_t made = std::mktime(&t);
  // mktime moves 31 April on to 1 May; such a day does not exist.
  if (made == static_cast<std::time_t>(-1) || t.tm_mday != nDay) return;
  m_time = static_cast<LONGLONG>(made);
}

CTime CTime::GetCurrentTime() { return CTime(Clock() ? Clock()() : std::time(nullptr)); }

bool CTime::GetLocalTm(struct tm* ptm) const {
  if (!ptm || m_time == -1) return false;
  const std::time_t t = GetTime();
  return localtime_r(&t, ptm) != nullptr;
}

int CTime::Field(int tm::*field, int offset) const {
  struct tm t {};
  // Every getter answers -1 for the invalid time. GetMonth adds 1 to tm_mon, and GetDayOfWeek
  // turns tm_wday 0 (Sunday) into 1.
  return GetLocalTm(&t) ? t.*field + offset : -1;
}

int CTime::GetYear() const { return Field(&tm::tm_year, 1900); }
int CTime::GetMonth() const { return Field(&tm::tm_mon, 1); }
int CTime::GetDay() const { return Field(&tm::tm_mday, 0); }
int CTime::GetHour() const { return Field(&tm::tm_hour, 0); }
int CTime::GetMinute() const { return Field(&tm::tm_min, 0); }
int CTime::GetSecond() const { return Field(&tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return Field(&tm::tm_wday, 1); }
