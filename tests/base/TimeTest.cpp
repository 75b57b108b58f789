// Moments in local time and the spans between them, on a clock tests set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/base/Time.h"

namespace {

// Local time in a zone with summer time, whatever the machine's zone is.
class TimeTest : public ::testing::Test {
protected:
  // Forcing Europe/Berlin makes results independent of the machine's zone; tzset makes the C
  // library take up the changed TZ.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    m_hadTz = tz != nullptr;
    if (tz) m_oldTz = tz;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  // Restores the system clock and the earlier TZ, or its absence, so later tests see the machine's
  // own setting.
  void TearDown() override {
    tsr::SetClock(nullptr);
    if (m_hadTz) ::setenv("TZ", m_oldTz.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

private:
  bool m_hadTz = false;
  std::string m_oldTz;
};

TEST_F(TimeTest, NowComesFromTheClockAndAMonthOnCrossesTheYear) {
  const CTime made(2024, 12, 15, 10, 30, 0);
  // The clock hook makes GetCurrentTime return this fixed moment.
  tsr::SetClock([&] { return made.GetTime(); });
  const CTime now = CTime::GetCurrentTime();
  EXPECT_EQ(now, made);
  // 31 days on from 15 December 2024 at 10:30 is 15 January 2025 at 10:30.
  const CTime later = now + CTimeSpan(31, 0, 0, 0);
  EXPECT_EQ(later.GetMonth(), 1);
  EXPECT_EQ(later.GetYear(), 2025);
  EXPECT_EQ(later.GetDay(), 15);
  EXPECT_EQ(later.GetHour(), 10) << "no summer time between December and January";
  EXPECT_EQ((later - now).GetDays(), 31);
  tsr::SetClock(nullptr);
  EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2023) << "the system's clock again";
}

TEST_F(TimeTest, LocalMidnightOfTheFirstAndWhatComesStrictlyAfterIt) {
  const CTime midnight(2025, 3, 1, 0, 0, 0);
  EXPECT_EQ(midnight.GetHour(), 0);
  // Saturday being 7 means the days count from Sunday as 1.
  EXPECT_EQ(midnight.GetDayOfWeek(), 7) << "1 March 2025 is a Saturday";
  EXPECT_FALSE(midnight > midnight);
  EXPECT_TRUE(midnight + CTimeSpan(1) > midnight);
  // The last Sunday of March has 23 hours in this zone: a day on is an hour more by the clock.
  const CTime before(2025, 3, 30, 0, 0, 0);
  // On 30 March 2025 the clocks here skip from 02:00 to 03:00, so 24 hours on from midnight is
  // 01:00 on the 31st, and midnight to midnight spans 23 hours.
  EXPECT_EQ((before + CTimeSpan(1, 0, 0, 0)).GetHour(), 1);
  EXPECT_EQ((CTime(2025, 3, 31, 0, 0, 0) - before).GetTotalHours(), 23);
}

TEST_F(TimeTest, DatesThatDoNotExistGiveTheInvalidTime) {
  struct Case {
    int y, mo, d, h, mi, s;
  };
  // A month of 13 or 0, 31 April, 29 February in a year that is not a leap year, the year 1899,
  // hour 24, day 0 and minute 60.
  const Case cases[] = {
      {2025, 13, 1, 0, 0, 0}, {2025, 0, 1, 0, 0, 0},  {2025, 4, 31, 0, 0, 0}, {2025, 2, 29, 0, 0, 0},
      {1899, 1, 1, 0, 0, 0},  {2025, 1, 1, 24, 0, 0}, {2025, 1, 0, 0, 0, 0},  {2025, 1, 1, 0, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi);
    const CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    // An impossible moment gives the time -1, and its parts read back as -1.
    EXPECT_EQ(t.GetTime(), static_cast<std::time_t>(-1));
    EXPECT_EQ(t.GetMonth(), -1);
  }
  EXPECT_NE(CTime(2024, 2, 29, 0, 0, 0).GetTime(), static_cast<std::time_t>(-1)) << "a leap day exists";
}

TEST(TimeSpanTest, PartsOfASpan) {
  const CTimeSpan span(2, 5, 7, 9);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 5);
  EXPECT_EQ(span.GetMinutes(), 7);
  EXPECT_EQ(span.GetSeconds(), 9);
  // 2 days and 5 hours make 48 + 5 = 53 hours; taking away 5:07:09 leaves exactly 2 days.
  EXPECT_EQ(span.GetTotalHours(), 53);
  EXPECT_EQ((span - CTimeSpan(0, 5, 7, 9)).GetTotalSeconds(), 2 * 86400);
}

}  // namespace
