"""Mutations of the game's inputs. Each takes a random.Random and the original and returns a
damaged copy; the generator alone decides, so a seed and a case number name one input."""
import base64
import hashlib
import json
import re

# Numbers at and past the edges the game and the runner must survive. No valid count is
# large: a mutated script must stay quick to run, so every big value here is out of range.
EDGE_NUMBERS = [
    "0", "1", "-1", "2", "5", "59", "120", "2147483647", "-2147483648", "2147483648",
    "4294967296", "9223372036854775807", "-9223372036854775808", "99999999999999999999",
    "1e12", "1e20", "1e308", "1e309", "-1e309", "inf", "-inf", "nan", "-0", "0.5", "1.5e3",
    "0x10", "+3", "253402300800", "-62135596800", "100000001", "", "007", "1e-320",
]
EDGE_TEXT = [
    "", " ", "true", "false", "null", "\x00", "\x01\x02\x1f", "\x7f", "\xff\xfe", "<![CDATA[",
    "]]>", "&amp;", "&#0;", "\"", "\\", "é中文", "\n\r\t", "%s%n%d", "x" * 5000,
]
# Where a number's type ends: most stored numbers that break something sit here.
LIMIT_NUMBERS = ["2147483647", "2147483600", "-2147483648", "-2147483600", "99999999999999999999", "-1"]
CONTROL_BYTES = [bytes([b]) for b in (0x00, 0x01, 0x08, 0x0b, 0x1f, 0x7f, 0x80, 0xc0, 0xff)]
SYNTAX_BYTES = [c.encode() for c in '"<>&[]{},:\\/\n=+#']


def nested_json(rng, depth=None, closed=None):
    # Around the readers' own limit, and past the depth where a parser's recursion gives out.
    depth = depth if depth is not None else rng.choice([99, 100, 101, 1001, 2000, 20000])
    closed = closed if closed is not None else rng.random() < 0.8
    opener, closer = rng.choice([("[", "]"), ('{"a":', "}")])
    inner = "1" if opener != "[" else ""
    return opener * depth + inner + (closer * depth if closed else "")


def edge_value(rng):
    roll = rng.random()
    if roll < 0.5:
        return rng.choice(EDGE_NUMBERS)
    if roll < 0.85:
        return rng.choice(EDGE_TEXT)
    return nested_json(rng)


def mutate_bytes(rng, data, rounds=None):
    """Flips, overwrites, cuts, repeats and splices at random places."""
    data = bytearray(data)
    for _ in range(rounds or rng.randint(1, 6)):
        if not data:
            data += rng.choice(SYNTAX_BYTES)
            continue
        at = rng.randrange(len(data))
        kind = rng.randrange(7)
        if kind == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            data[at:at + 1] = rng.choice(CONTROL_BYTES + SYNTAX_BYTES)
        elif kind == 2:
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3:
            chunk = data[at:at + rng.randint(1, 256)]
            data[at:at] = chunk * rng.randint(1, 8)
        elif kind == 4:
            data[at:at] = edge_value(rng).encode("utf-8", "surrogateescape")
        elif kind == 5:
            del data[at:]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
    return bytes(data)


# --- the preference file ------------------------------------------------------------------

ENTRY = re.compile(rb'<entry key="([^"]*)"(?:>(.*?)</entry>| ?/>)', re.S)


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def wrap(text):
    raw = text.encode("utf-8", "surrogateescape")
    return base64.b64encode(base64.b64encode(raw)).decode()


def mutate_json_text(rng, text):
    try:
        value = json.loads(text)
    except ValueError:
        return mutate_bytes(rng, text.encode("utf-8", "surrogateescape")).decode("utf-8", "surrogateescape")
    return dump_json(rng, mutate_json_value(rng, value))


# The stored numbers the rules compute with: most rewrites go here.
NUMERIC_KEYS = ["curScore", "curlevel", "numBombs", "LevelStartScore", "historyTotalScore", "historyTimeScore",
                "historyStepScore", "lasttimeinday", "NumBombLeft", "NumPaintLeft", "NumRefreshLeft",
                "NumLightningLeft", "isFirstDraw", "itemLabel"]


def mutate_preferences(rng, xml, game_keys):
    """Either damages the file's bytes, or rewrites a few entries with edge values in the
    store's own encoding, so the game reads numbers it must clamp."""
    if rng.random() < 0.25:
        return mutate_bytes(rng, xml)
    entries = {m.group(1).decode(): (m.group(2) or b"").decode() for m in ENTRY.finditer(xml)}
    stored = {md5(k): k for k in game_keys}
    plain = [k for k in entries if k not in stored and not re.fullmatch(r"[0-9a-f]{32}", k)]
    for _ in range(rng.randint(2, 8)):
        roll = rng.random()
        if roll < 0.55:
            entries[md5(rng.choice(NUMERIC_KEYS))] = wrap(rng.choice(LIMIT_NUMBERS if rng.random() < 0.6 else EDGE_NUMBERS))
        elif roll < 0.65:
            entries[md5(rng.choice(game_keys))] = wrap(edge_value(rng))
        elif roll < 0.82 and plain:
            key = rng.choice(plain)
            entries[key] = mutate_json_text(rng, entries[key]) if rng.random() < 0.7 else nested_json(rng)
        elif roll < 0.9:
            row, col = rng.randrange(-1, 11), rng.randrange(-1, 11)
            entries[md5(f"{row}_{col}")] = wrap(rng.choice(EDGE_NUMBERS))
        else:
            key = rng.choice(list(entries))
            entries[key] = mutate_bytes(rng, entries[key].encode()).decode("latin-1")
    body = "".join(f'  <entry key="{k}">{xml_text(v)}</entry>\n' for k, v in sorted(entries.items()))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<preferences>\n' + body + "</preferences>\n").encode(
        "utf-8", "surrogateescape")


def xml_text(value):
    return value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- JSON documents (settings, upload bodies) -----------------------------------------------

def json_paths(value, path=()):
    yield path
    if isinstance(value, dict):
        for key, child in value.items():
            yield from json_paths(child, path + (key,))
    elif isinstance(value, list):
        for index, child in enumerate(value):
            yield from json_paths(child, path + (index,))


def replace_at(value, path, new):
    if not path:
        return new
    value[path[0]] = replace_at(value[path[0]], path[1:], new)
    return value


def edge_json(rng):
    choices = [None, True, 0, -1, 2 ** 31, 2 ** 63, -2 ** 63, 2 ** 64, 1e308, 0.5, "", "x" * 100000,
               [], {}, {"a": [1, {"b": None}]}, "\u0000\u001f", "é中文"]
    return rng.choice(choices)


def mutate_json_value(rng, value):
    for _ in range(rng.randint(1, 4)):
        path = rng.choice(list(json_paths(value)))
        roll = rng.random()
        if roll < 0.5:
            value = replace_at(value, path, edge_json(rng))
        elif roll < 0.7:
            value = replace_at(value, path, json.loads(nested_json(rng, rng.choice([3, 50, 99]), closed=True)))
        elif roll < 0.85 and path:
            parent = value
            for step in path[:-1]:
                parent = parent[step]
            del parent[path[-1]]
        else:
            target = value
            for step in path:
                target = target[step]
            if isinstance(target, dict):
                target[rng.choice(["extra", "POST_DATA", "game_start", "MD5", "analytics_url"])] = edge_json(rng)
            elif isinstance(target, list):
                target.append(edge_json(rng))
    return value


def dump_json(rng, value):
    text = json.dumps(value, separators=(",", ":"), sort_keys=rng.random() < 0.5, ensure_ascii=rng.random() < 0.5)
    if rng.random() < 0.2:
        text = text + rng.choice(["\n", " trailing", "}", "]", nested_json(rng)])
    return text


def mutate_json_document(rng, text):
    """Structure first (the checks past the parser are what the fuzzing is for), bytes
    sometimes, and now and then text nested past what the parser may take."""
    roll = rng.random()
    if roll < 0.15:
        return mutate_bytes(rng, text)
    try:
        value = json.loads(text)
    except ValueError:
        return mutate_bytes(rng, text)
    if roll < 0.3:
        return with_deep_value(rng, value).encode()
    return dump_json(rng, mutate_json_value(rng, value)).encode("utf-8", "surrogateescape")


def with_deep_value(rng, value):
    """The document with one of its values replaced by text nested far past what a parser's
    recursion takes (too deep to build as a Python value, so it goes in as text)."""
    marker = "\u0001deep\u0001"
    value = replace_at(value, rng.choice(list(json_paths(value))), marker)
    return json.dumps(value, separators=(",", ":")).replace(json.dumps(marker), nested_json(rng), 1)


# --- scenario scripts -----------------------------------------------------------------------

COMMANDS = [
    "boot", "frames {n}", "wait {n}", "clock +{n}", "clock {n}", "tap {n} {n}", "cell {n} {n}",
    "press {word}", "back", "background", "foreground", "ad success", "ad failure", "kill",
    "quit", "pref {key} {value}", "dump", "expect {path} {op} {value}", "snapshot",
]
WORDS = ["btn_main_start_bg", "btn_back", "btn_back_1", "box_bomb", "box_brush", "red", "back", "",
         "btn_pause", "nothing_named_so"]
PATHS = ["progress.level", "progress.score", "scene", "popups.0", "board.grid.0.0", "prefs.curlevel",
         "labels.score", "analytics.game_start.0", "a.b.c.d", ""]
OPS = ["==", "!=", "<", "<=", ">", ">=", "=~"]
SMALL = ["0", "1", "2", "3", "9", "10", "30", "59", "120", "320", "480", "-5", "0.5"]


def script_number(rng):
    # Small counts run; out-of-range ones must be refused when the script is read.
    return rng.choice(SMALL) if rng.random() < 0.75 else rng.choice(EDGE_NUMBERS)


def random_command(rng, game_keys):
    template = rng.choice(COMMANDS)
    line = template
    while "{" in line:
        line = (line.replace("{n}", script_number(rng), 1)
                .replace("{word}", rng.choice(WORDS), 1)
                .replace("{key}", rng.choice(game_keys), 1)
                .replace("{value}", edge_value(rng).replace("\n", " ")[:200], 1)
                .replace("{path}", rng.choice(PATHS), 1)
                .replace("{op}", rng.choice(OPS), 1))
    if template == "snapshot":
        rows = ["".join(rng.choice("0123456789x") for _ in range(rng.choice([9, 10, 10, 11])))
                for _ in range(rng.choice([9, 10, 10]))]
        line += "\n" + "\n".join(rows)
    return line


NUMBER = re.compile(r"(?<![\w.])[-+]?\d+(?:\.\d+)?(?![\w.])")


def mutate_script(rng, text, game_keys):
    lines = text.split("\n")
    for _ in range(rng.randint(1, 3)):
        at = rng.randrange(len(lines) + 1)
        roll = rng.random()
        if roll < 0.25:
            lines.insert(at, random_command(rng, game_keys))
        elif roll < 0.45 and lines:
            at = min(at, len(lines) - 1)
            numbers = list(NUMBER.finditer(lines[at]))
            if numbers:
                m = rng.choice(numbers)
                lines[at] = lines[at][:m.start()] + script_number(rng) + lines[at][m.end():]
        elif roll < 0.6 and lines:
            del lines[min(at, len(lines) - 1)]
        elif roll < 0.7 and lines:
            line = lines[min(at, len(lines) - 1)]
            lines.insert(at, line)
        elif roll < 0.8 and len(lines) > 1:
            a, b = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[a], lines[b] = lines[b], lines[a]
        elif roll < 0.9 and lines:
            at = min(at, len(lines) - 1)
            lines[at] = mutate_bytes(rng, lines[at].encode(), 2).decode("utf-8", "surrogateescape")
        else:
            lines = lines[:at]
    return "\n".join(lines).encode("utf-8", "surrogateescape")
