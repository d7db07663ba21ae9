package com.lumora.gumdroprush.tests;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads the game's dump: JSON into maps, lists, strings, numbers (as Double), booleans and
 * null, and a dotted path into it ("progress.numBombs", "popups.0"), as the runner's expect.
 */
final class Json {
    private final String text;
    private int at;

    private Json(String text) {
        this.text = text;
    }

    static Object parse(String text) {
        Json reader = new Json(text);
        Object value = reader.value();
        reader.space();
        if (reader.at != text.length()) throw reader.error("text after the value");
        return value;
    }

    /** The value at a dotted path, or null when the path leads nowhere. */
    static Object at(Object root, String path) {
        Object here = root;
        for (String step : path.split("\\.")) {
            if (here instanceof Map) {
                here = ((Map<?, ?>) here).get(step);
            } else if (here instanceof List) {
                List<?> list = (List<?>) here;
                int index = Integer.parseInt(step);
                here = index < list.size() ? list.get(index) : null;
            } else {
                return null;
            }
        }
        return here;
    }

    /** A number at the path as an int. */
    static int intAt(Object root, String path) {
        Object value = at(root, path);
        if (!(value instanceof Double)) throw new AssertionError(path + " is not a number: " + value);
        return ((Double) value).intValue();
    }

    private Object value() {
        space();
        if (at >= text.length()) throw error("a value is missing");
        char c = text.charAt(at);
        if (c == '{') return object();
        if (c == '[') return array();
        if (c == '"') return string();
        if (text.startsWith("true", at)) return word("true", Boolean.TRUE);
        if (text.startsWith("false", at)) return word("false", Boolean.FALSE);
        if (text.startsWith("null", at)) return word("null", null);
        return number();
    }

    private Map<String, Object> object() {
        Map<String, Object> members = new LinkedHashMap<>();
        ++at;
        space();
        if (peek() == '}') {
            ++at;
            return members;
        }
        while (true) {
            space();
            String key = string();
            space();
            expect(':');
            members.put(key, value());
            space();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect('}');
            return members;
        }
    }

    private List<Object> array() {
        List<Object> items = new ArrayList<>();
        ++at;
        space();
        if (peek() == ']') {
            ++at;
            return items;
        }
        while (true) {
            items.add(value());
            space();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect(']');
            return items;
        }
    }

    private String string() {
        expect('"');
        StringBuilder out = new StringBuilder();
        while (true) {
            if (at >= text.length()) throw error("an unterminated string");
            char c = text.charAt(at++);
            if (c == '"') return out.toString();
            if (c != '\\') {
                out.append(c);
                continue;
            }
            char e = text.charAt(at++);
            switch (e) {
                case 'n': out.append('\n'); break;
                case 't': out.append('\t'); break;
                case 'r': out.append('\r'); break;
                case 'b': out.append('\b'); break;
                case 'f': out.append('\f'); break;
                case 'u':
                    out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                    at += 4;
                    break;
                default: out.append(e);
            }
        }
    }

    private Double number() {
        int start = at;
        while (at < text.length() && "+-0123456789.eE".indexOf(text.charAt(at)) >= 0) ++at;
        if (start == at) throw error("an unexpected character");
        return Double.valueOf(text.substring(start, at));
    }

    private Object word(String word, Object value) {
        at += word.length();
        return value;
    }

    private void expect(char c) {
        if (peek() != c) throw error("'" + c + "' expected");
        ++at;
    }

    private char peek() {
        return at < text.length() ? text.charAt(at) : '\0';
    }

    private void space() {
        while (at < text.length() && Character.isWhitespace(text.charAt(at))) ++at;
    }

    private IllegalArgumentException error(String what) {
        return new IllegalArgumentException("dump JSON: " + what + " at " + at);
    }
}
