"""An Open-Meteo-shaped forecast (/v1/forecast): the fields asked for, under the names
asked for, with values that follow from the coordinates and the date alone.

forecast(query, clock) returns (status, body bytes); the body is JSON in UTF-8.
"""

import datetime
import json
import math
import zoneinfo

from .common import seed

CONTENT_TYPE = "application/json; charset=utf-8"
GRID = 0.125  # the coordinates answered are those of the model cell

# variable -> unit; which ones each block knows
CURRENT = {
    "temperature_2m": "°C", "apparent_temperature": "°C", "relative_humidity_2m": "%",
    "weather_code": "wmo code", "weathercode": "wmo code", "wind_speed_10m": "km/h",
    "windspeed_10m": "km/h", "is_day": "",
}
DAILY = {
    "weather_code": "wmo code", "weathercode": "wmo code", "temperature_2m_max": "°C",
    "temperature_2m_min": "°C", "apparent_temperature_max": "°C", "apparent_temperature_min": "°C",
    "precipitation_sum": "mm", "wind_speed_10m_max": "km/h", "sunrise": "iso8601", "sunset": "iso8601",
}
CODES = [0, 1, 2, 3, 45, 51, 61, 63, 80, 95]
SNOW_CODES = [71, 73, 85]


def _error(reason):
    return 400, dump({"error": True, "reason": reason})


def _zone(name, lat, lon):
    """(tzinfo, name, abbreviation) for the timezone parameter; None for an unknown one."""
    if name in ("", "GMT", "UTC"):
        return datetime.timezone.utc, "GMT", "GMT"
    if name == "auto":
        name = "Asia/Shanghai" if 73 <= lon <= 135 and 18 <= lat <= 54 else "GMT"
        if name == "GMT":
            return datetime.timezone.utc, "GMT", "GMT"
    try:
        zone = zoneinfo.ZoneInfo(name)
    except (ValueError, zoneinfo.ZoneInfoNotFoundError):
        return None
    return zone, name, datetime.datetime(2024, 1, 1, tzinfo=zone).tzname()


def _day(lat, lon, date):
    """(low, high, code, rain, wind) of a day, from latitude, season and a stable spread."""
    doy = date.timetuple().tm_yday
    season = math.cos(2 * math.pi * (doy - 200) / 365.0) * (1 if lat >= 0 else -1)
    mean = 28 - 0.6 * max(0.0, abs(lat) - 20) + 0.35 * abs(lat) * season
    spread = seed("day", round(lat, 2), round(lon, 2), date.isoformat())
    mean += (spread % 61) / 10.0 - 3
    width = 5 + (spread // 61) % 60 / 10.0
    low, high = round(mean - width / 2, 1), round(mean + width / 2, 1)
    codes = SNOW_CODES if high < 2 else CODES
    code = codes[(spread // 3721) % len(codes)]
    rain = round(((spread // 7) % 150) / 10.0, 1) if code >= 51 else 0.0
    wind = round(5 + (spread // 11) % 250 / 10.0, 1)
    return low, high, code, rain, wind


def _sun(lat, date, tz, local_date):
    """Rough local sunrise and sunset (for the shape of the field, not for astronomy)."""
    doy = date.timetuple().tm_yday
    length = 12 + 0.08 * lat * math.cos(2 * math.pi * (doy - 172) / 365.0)
    noon = datetime.datetime.combine(local_date, datetime.time(12, 10))
    rise = noon - datetime.timedelta(hours=length / 2)
    set_ = noon + datetime.timedelta(hours=length / 2)
    return rise.strftime("%Y-%m-%dT%H:%M"), set_.strftime("%Y-%m-%dT%H:%M")


def _names(query, key, known):
    raw = query.get(key, "")
    names = [n for n in raw.split(",") if n]
    for name in names:
        if name not in known:
            return None, ("Cannot initialize %s from invalid String value %s for key %s"
                          % ("WeatherVariable" if key != "daily" else "DailyWeatherVariable", name, key))
    return names, None


def _number(text, low, high, what):
    try:
        value = float(text)
    except ValueError:
        return None, "Parameter '%s' is not a number: %s" % (what, text)
    if not low <= value <= high:
        return None, "%s must be in range of %d to %d. Given: %s." % (what.capitalize(), low, high, value)
    return value, None


def forecast(query, clock):
    """The answer to /v1/forecast for QUERY (a dict of str) at CLOCK (epoch seconds)."""
    if "latitude" not in query or "longitude" not in query:
        return _error("Parameter 'latitude' and 'longitude' must be set")
    lat, err = _number(query["latitude"], -90, 90, "latitude")
    if err:
        return _error(err)
    lon, err = _number(query["longitude"], -180, 180, "longitude")
    if err:
        return _error(err)
    zone = _zone(query.get("timezone", ""), lat, lon)
    if zone is None:
        return _error("Invalid timezone")
    tz, tz_name, tz_abbr = zone
    days_text = query.get("forecast_days", "7")
    if not days_text.isdigit() or not 0 <= int(days_text) <= 16:
        return _error("Forecast days is invalid. Allowed range 0 to 16.")
    days = int(days_text)
    current, err = _names(query, "current", CURRENT)
    if err:
        return _error(err)
    daily, err = _names(query, "daily", DAILY)
    if err:
        return _error(err)

    glat = round(round(lat / GRID) * GRID, 3)
    glon = round(round(lon / GRID) * GRID, 3)
    now = datetime.datetime.fromtimestamp(clock - clock % 900, tz)
    offset = int(now.utcoffset().total_seconds())
    answer = {
        "latitude": glat, "longitude": glon,
        "generationtime_ms": round(0.02 + (seed(glat, glon) % 400) / 10000.0, 6),
        "utc_offset_seconds": offset, "timezone": tz_name, "timezone_abbreviation": tz_abbr,
        "elevation": float(5 + seed("elevation", glat, glon) % 120),
    }
    today = now.date()
    low, high, code, _rain, wind = _day(glat, glon, today)
    # the day's curve: coldest about 05:00, warmest about 14:00
    phase = math.cos(2 * math.pi * ((now.hour + now.minute / 60.0) - 14) / 24.0)
    temp = round(low + (high - low) * (phase + 1) / 2, 1)
    is_day = 1 if 6 <= now.hour < 19 else 0
    values = {
        "temperature_2m": temp, "apparent_temperature": round(temp - wind / 10.0, 1),
        "relative_humidity_2m": 30 + seed("rh", glat, glon, today.isoformat()) % 60,
        "weather_code": code, "weathercode": code, "wind_speed_10m": wind, "windspeed_10m": wind,
        "is_day": is_day,
    }
    stamp = now.strftime("%Y-%m-%dT%H:%M")
    if current:
        answer["current_units"] = dict({"time": "iso8601", "interval": "seconds"},
                                       **{name: CURRENT[name] for name in current})
        answer["current"] = dict({"time": stamp, "interval": 900}, **{name: values[name] for name in current})
    if query.get("current_weather") == "true":
        answer["current_weather_units"] = {"time": "iso8601", "interval": "seconds", "temperature": "°C",
                                           "windspeed": "km/h", "winddirection": "°", "is_day": "",
                                           "weathercode": "wmo code"}
        answer["current_weather"] = {"time": stamp, "interval": 900, "temperature": temp, "windspeed": wind,
                                     "winddirection": seed("dir", glat, glon, today.isoformat()) % 360,
                                     "is_day": is_day, "weathercode": code}
    if daily:
        dates = [today + datetime.timedelta(days=k) for k in range(days)]
        columns = {name: [] for name in daily}
        for date in dates:
            low, high, code, rain, wind = _day(glat, glon, date)
            rise, set_ = _sun(glat, date, tz, date)
            row = {"weather_code": code, "weathercode": code, "temperature_2m_max": high,
                   "temperature_2m_min": low, "apparent_temperature_max": round(high - 1.5, 1),
                   "apparent_temperature_min": round(low - 2.5, 1), "precipitation_sum": rain,
                   "wind_speed_10m_max": wind, "sunrise": rise, "sunset": set_}
            for name in daily:
                columns[name].append(row[name])
        answer["daily_units"] = dict({"time": "iso8601"}, **{name: DAILY[name] for name in daily})
        answer["daily"] = dict({"time": [d.isoformat() for d in dates]}, **columns)
    return 200, dump(answer)


def dump(answer):
    return json.dumps(answer, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


# -- faults: a good answer bent out of shape ----------------------------------------

def fault(name, query, clock):
    """(status, body) of the fault NAME, made from the answer QUERY would get; None if unknown."""
    status, body = forecast(query, clock)
    if status != 200:
        return status, body
    answer = json.loads(body)
    if name == "missing":
        answer.get("current", {}).pop("weather_code", None)
        answer.get("current", {}).pop("weathercode", None)
        answer.get("daily", {}).pop("temperature_2m_min", None)
        answer.pop("daily_units", None)
        return 200, dump(answer)
    if name == "types":
        current = answer.get("current", {})
        for key in list(current):
            if key != "time":
                current[key] = str(current[key])
        daily = answer.get("daily", {})
        if "time" in daily:
            daily["time"] = ",".join(daily["time"])
        for key in list(daily):
            if key.startswith("temperature"):
                daily[key] = {"values": daily[key]}
            elif key.startswith("weather"):
                daily[key] = [None, "3", 1.5, True][:len(answer["daily"].get(key, []))] or [None]
        return 200, dump(answer)
    if name == "nulls":
        for key, column in answer.get("daily", {}).items():
            if key != "time" and column:
                column[-1] = None
        for key in answer.get("current", {}):
            if key not in ("time", "interval"):
                answer["current"][key] = None
        return 200, dump(answer)
    if name == "mismatch":
        daily = answer.get("daily", {})
        for k, key in enumerate(daily):
            if key != "time":
                daily[key] = daily[key][:1] if k % 2 else daily[key] + daily[key]
        return 200, dump(answer)
    if name == "huge":
        text = body.decode("utf-8")
        current = answer.get("current", {})
        daily = answer.get("daily", {})
        for key in current:
            if key.startswith("temperature"):
                text = text.replace('"%s":%s' % (key, json.dumps(current[key])), '"%s":1e999' % key, 1)
            elif key.startswith("weather"):
                text = text.replace('"%s":%s,' % (key, current[key]), '"%s":%s,' % (key, "9" * 400), 1)
                text = text.replace('"%s":%s}' % (key, current[key]), '"%s":%s}' % (key, "9" * 400), 1)
        for key in daily:
            if key.startswith("temperature"):
                old = '"%s":%s' % (key, json.dumps(daily[key], separators=(",", ":")))
                text = text.replace(old, '"%s":[%s]' % (key, ",".join(["-1.7976931348623157e308"] * len(daily[key]))))
        return 200, text.encode("utf-8")
    if name == "deep":
        depth = 100000
        text = body.decode("utf-8")
        nest = '{"v":' * depth + "1" + "}" * depth
        return 200, (text[:-1] + ',"current_extra":' + nest + "}").encode("utf-8")
    if name == "invalid":
        return 200, body[:len(body) * 2 // 3] + b"\n<html>502 Bad Gateway</html>"
    return None
