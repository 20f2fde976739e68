#!/usr/bin/env python3
"""Writes sport_calendar.csv: day and week numbers, week and month spans, the period spans,
the weeks of months and local times, computed with Python's datetime as an independent source.
Run from this folder: python3 make_sport_calendar.py > sport_calendar.csv"""
import calendar
import datetime as dt

REF = dt.date(2000, 1, 2)
D = dt.timedelta


def fmt(d):
    return f"{d.year}-{d.month:02d}-{d.day:02d}"


def last_day(y, m):
    return calendar.monthrange(y, m)[1]


def months_back(d, n):
    index = d.year * 12 + (d.month - 1) - n
    y, m = divmod(index, 12)
    m += 1
    return dt.date(y, m, min(d.day, last_day(y, m)))


def week_of(d):
    sunday = d - D(days=(d.weekday() + 1) % 7)
    return sunday, sunday + D(days=6)


def month_of(d):
    return dt.date(d.year, d.month, 1), dt.date(d.year, d.month, last_day(d.year, d.month))


def period(d, kind):
    if kind == 0:
        return week_of(d)
    if kind == 1:
        return month_of(d)
    if kind == 2:
        return dt.date(d.year, 1, 1), dt.date(d.year, 12, 31)
    if kind == 3:
        s, e = week_of(d)
        return s - D(days=7), e - D(days=7)
    if kind == 4:
        return month_of(months_back(dt.date(d.year, d.month, 1), 1))
    if kind == 5:
        return dt.date(d.year - 1, 1, 1), dt.date(d.year - 1, 12, 31)
    if 6 <= kind <= 9:
        return months_back(d, {6: 1, 7: 3, 8: 6, 9: 12}[kind]), d
    if 10 <= kind <= 12:
        return d - D(days={10: 30, 11: 60, 12: 90}[kind]), d
    return None


def dates():
    days = set()
    for y in range(1999, 2031):  # year ends
        for k in range(-4, 5):
            days.add(dt.date(y, 12, 31) + D(days=k))
    for y in (2000, 2004, 2023, 2024, 2025, 2028, 2100, 2400):  # leap days and their neighbours
        for k in range(-2, 3):
            days.add(dt.date(y, 3, 1) + D(days=k))
    for y, m, d in ((2024, 3, 10), (2024, 3, 31), (2024, 10, 27), (2024, 11, 3)):  # DST changes
        for k in range(-1, 2):
            days.add(dt.date(y, m, d) + D(days=k))
    for y in (2023, 2024, 2025):  # month ends: short months reached from long ones
        for m in range(1, 13):
            days.add(dt.date(y, m, last_day(y, m)))
    return sorted(d for d in days if d >= dt.date(1999, 12, 26))


def main():
    print("# kind,fields...")
    for d in dates():
        n = (d - REF).days
        ws, we = week_of(d)
        ms, me = month_of(d)
        print(f"day,{fmt(d)},{n},{n // 7},{fmt(ws)},{fmt(we)},{fmt(ms)},{fmt(me)}")
        for kind in range(-1, 14):
            p = period(d, kind)
            print(f"period,{fmt(d)},{kind}," + (f"{fmt(p[0])},{fmt(p[1])}" if p else "0000-00-00,0000-00-00"))
    for y in (2023, 2024, 2025, 2026):
        for m in range(1, 13):
            first = dt.date(y, m, 1)
            last = dt.date(y, m, last_day(y, m))
            s, _ = week_of(first)
            _, e = week_of(last)
            print(f"weeks,{y},{m},{((e - s).days + 1) // 7},{fmt(s)},{fmt(e)}")
    epoch = dt.datetime(1601, 1, 1)
    for utc in (dt.datetime(2024, 3, 10, 9, 59, 59), dt.datetime(2024, 3, 10, 10, 0, 0),
                dt.datetime(2024, 3, 31, 0, 30, 0), dt.datetime(2024, 10, 27, 0, 59, 59),
                dt.datetime(2024, 11, 3, 6, 0, 0), dt.datetime(2024, 12, 31, 23, 30, 0),
                dt.datetime(2024, 2, 29, 23, 0, 0), dt.datetime(2024, 1, 1, 0, 15, 0)):
        ticks = (utc - epoch) // D(microseconds=1) * 10
        for bias, flag in ((480, 0), (480, 1), (-60, 0), (-60, 1), (0, 0), (-330, 0), (300, 1)):
            local = utc - D(minutes=bias - (60 if flag else 0))
            print(f"local,{ticks},{bias},{flag},{local:%Y-%m-%d %H:%M:%S}")


main()
