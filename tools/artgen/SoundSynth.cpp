/*
 * Synthesises each sound from its recipe as float samples, encodes it and writes the file. Free
 * voices and track notes all end up in renderVoice, which adds them to one shared buffer;
 * renderTrack first turns note tokens into timed voices. Only when every voice is in does
 * synthesiseRecipe set the length, fold loops, scale to the peak and fade, because those steps
 * depend on the complete mix. encodeMp3 then converts the result to 16-bit mono.
 */
#include "tools/artgen/SoundSynth.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace artgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Times are in seconds and frequencies in Hz. A zero in decay, freqEnd, lowpass or vibDepth
// switches that effect off.
struct Voice {
    std::string wave = "sine";
    double start = 0, hold = 0.1, attack = 0.005, release = 0.05, decay = 0;
    double freq = 440, freqEnd = 0, volume = 0.5, lowpass = 0, vibDepth = 0, vibRate = 0;
};

Voice voiceFrom(const Json::Value& v, const Voice& base) {
    Voice out = base;
    out.wave = stringOr(v, "wave", out.wave);
    out.start = numberOr(v, "t", out.start);
    out.hold = numberOr(v, "d", out.hold);
    out.attack = numberOr(v, "a", out.attack);
    out.release = numberOr(v, "r", out.release);
    out.decay = numberOr(v, "k", out.decay);
    out.freq = numberOr(v, "f", out.freq);
    out.freqEnd = numberOr(v, "f2", 0);
    out.volume = numberOr(v, "v", out.volume);
    out.lowpass = numberOr(v, "lp", out.lowpass);
    out.vibDepth = numberOr(v, "vib", out.vibDepth);
    // An absent rate becomes 5.5 rather than the 0 in Voice, so giving "vib" alone is enough to
    // hear vibrato.
    out.vibRate = numberOr(v, "vibrate", 5.5);
    return out;
}

// A tiny deterministic noise source: the same seed gives the same hiss on every machine.
struct Noise {
    // Must not be zero: the shifts and xors in next would then produce zero forever.
    uint32_t state = 0x2545F491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// The phase counts cycles, not radians: 0.25 is a quarter of a period.
double waveAt(const std::string& wave, double phase, Noise& noise) {
    double x = phase * kTwoPi;
    if (wave == "sine") return std::sin(x);
    if (wave == "triangle") {
        double p = phase - std::floor(phase);
        // Rises from -1 to 1 in the first half and falls back in the second: phase 0.25 gives 0,
        // 0.5 gives 1 and 0.75 gives 0.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    if (wave == "square") return std::tanh(3.0 * std::sin(x)) * 0.8;  // rounded, never harsh
    if (wave == "saw") {
        double s = 0;
        for (int k = 1; k <= 6; ++k) s += std::sin(k * x) / k;
        return s * 0.55;
    }
    if (wave == "bell") return 0.7 * std::sin(x) + 0.3 * std::sin(2.76 * x) + 0.15 * std::sin(5.4 * x);
    if (wave == "noise") return noise.next();
    return std::sin(x);
}

void renderVoice(const Voice& v, std::vector<float>& out) {
    // Created per voice, so a noise voice sounds the same whatever was rendered before it.
    Noise noise;
    size_t first = size_t(std::max(0.0, v.start) * kSampleRate);
    // Six release times let the exponential tail sink to e^-6, about 0.25% of its level, before
    // the voice ends. A hold of 0.1 and a release of 0.05 last 0.4 s.
    double length = v.hold + 6 * v.release;
    size_t count = size_t(length * kSampleRate);
    if (out.size() < first + count) out.resize(first + count, 0.f);
    double phase = 0, lp = 0;
    // Coefficient of the one-pole low-pass applied to each sample below; 1.0 makes lp equal the
    // input, which means no filtering.
    double lpAlpha = v.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * v.lowpass / kSampleRate) : 1.0;
    double fEnd = v.freqEnd > 0 ? v.freqEnd : v.freq;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double sweep = v.hold > 0 ? std::min(1.0, t / v.hold) : 1.0;
        // Sweeps by ratio, so pitch moves evenly to the ear: from 440 to 880 Hz, half of the hold
        // gives about 622 Hz. After the hold it stays at fEnd.
        double f = v.freq * std::pow(fEnd / v.freq, sweep);
        if (v.vibDepth > 0) f *= 1.0 + v.vibDepth * std::sin(kTwoPi * v.vibRate * t);
        // Accumulates the phase step by step instead of using f * t, which would make the wave
        // jump whenever sweep or vibrato changes f.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        double s = waveAt(v.wave, phase, noise);
        lp += lpAlpha * (s - lp);
        double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
        if (t > v.hold) env *= std::exp(-(t - v.hold) / std::max(1e-4, v.release));
        if (v.decay > 0) env *= std::exp(-t / v.decay);
        // Adds to what is already there, so overlapping voices mix. The sum may pass 1 here;
        // synthesiseRecipe scales it afterwards.
        out[first + i] += float(lp * env * v.volume);
    }
}

// "C5", "F#4", "Bb3" -> frequency in Hz.
double noteFrequency(const std::string& note, const std::string& where) {
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (note.size() < 2 || !steps.count(note[0])) fail(where + ": bad note " + note);
    int semis = steps.at(note[0]);
    size_t i = 1;
    if (note[i] == '#') semis += 1, ++i;
    else if (note[i] == 'b') semis -= 1, ++i;
    int octave = std::stoi(note.substr(i));
    // MIDI numbering, where A4 is 69. "Bb3" gives 11 - 1 = 10 semitones, then 12 * 4 + 10 = 58,
    // which is about 233 Hz.
    int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A track is a line of "note:beats" tokens; "r" rests and "C4+E4+G4" sounds a chord.
void renderTrack(const Json::Value& track, double beat, std::vector<float>& out, const std::string& where) {
    Voice base = voiceFrom(track, Voice{});
    int repeat = int(numberOr(track, "repeat", 1));
    // A track's "t" counts beats, unlike a free voice's, which is in seconds. voiceFrom also reads
    // it into base.start, but each note overwrites that.
    double at = numberOr(track, "t", 0) * beat;
    double gate = numberOr(track, "gate", 0.85);
    for (int rep = 0; rep < repeat; ++rep) {
        std::istringstream tokens(need(track, "notes", where).asString());
        std::string token;
        while (tokens >> token) {
            size_t colon = token.find(':');
            if (colon == std::string::npos) fail(where + ": note without length: " + token);
            double beats = std::stod(token.substr(colon + 1));
            std::string pitch = token.substr(0, colon);
            if (pitch != "r") {
                std::istringstream chord(pitch);
                std::string one;
                while (std::getline(chord, one, '+')) {
                    Voice v = base;
                    v.start = at;
                    // The note is held for only the gate share of its time, and its release rings
                    // on after that. At tempo 120 a one-beat note is held for 0.425 s of its 0.5
                    // s.
                    v.hold = beats * beat * gate;
                    // Noise keeps the track's own frequency and its pitch text is not parsed, so
                    // any word other than "r" can trigger a hit.
                    v.freq = base.wave == "noise" ? base.freq : noteFrequency(one, where);
                    v.freqEnd = 0;
                    renderVoice(v, out);
                }
            }
            // Rests advance the time too, and at carries over between repeats, so each repeat
            // follows the previous one.
            at += beats * beat;
        }
    }
}

std::vector<float> synthesiseRecipe(const Json::Value& recipe, const std::string& where) {
    std::vector<float> mix;
    double length = numberOr(recipe, "length", 0);
    if (recipe.isMember("voices"))
        for (const Json::Value& v : recipe["voices"]) renderVoice(voiceFrom(v, Voice{}), mix);
    if (recipe.isMember("tracks")) {
        double beat = 60.0 / numberOr(recipe, "tempo", 120);
        for (const Json::Value& t : recipe["tracks"]) renderTrack(t, beat, mix, where);
        // A length in beats takes precedence over "length" in seconds.
        if (recipe.isMember("beats")) length = recipe["beats"].asDouble() * beat;
    }
    if (length > 0) {
        size_t n = size_t(length * kSampleRate);
        // Folding has to come before the resize, which drops everything past n. A sound that does
        // not loop loses that tail, and a short one is padded with silence.
        if (recipe.get("loop", false).asBool() && mix.size() > n) {
            // Fold the tail of the last notes onto the start so the loop joins without a click.
            for (size_t i = n; i < mix.size(); ++i) mix[i - n] += mix[i];
        }
        mix.resize(n, 0.f);
    }
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    // Brings the loudest sample to the requested peak: a mix that reaches 1.6 gets a gain of 0.5
    // for the default 0.8. A silent mix keeps 1 to avoid dividing by zero.
    float gain = peak > 0 ? float(numberOr(recipe, "peak", 0.8)) / peak : 1.f;
    // Short fades keep the first and last sample at zero: no click when a sound starts or stops.
    size_t fade = std::min<size_t>(mix.size() / 4, 64);
    for (size_t i = 0; i < mix.size(); ++i) {
        float f = 1.f;
        // Loops are not faded, since that would put a dip at every join. With fewer than four
        // samples fade is 0 and neither test below holds, so nothing is divided by zero.
        if (!recipe.get("loop", false).asBool()) {
            if (i < fade) f = float(i) / float(fade);
            if (mix.size() - i <= fade) f = std::min(f, float(mix.size() - i - 1) / float(fade));
        }
        mix[i] *= gain * f;
    }
    return mix;
}

std::string encodeMp3(const std::vector<float>& samples, int bitrate, const std::string& where) {
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    lame_t gf = lame_init();
    if (!gf) fail(where + ": cannot start the MP3 encoder");
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, bitrate);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);  // no info tag: the bytes depend on the samples only
    if (lame_init_params(gf) < 0) fail(where + ": bad MP3 encoder settings");
    std::string bytes;
    // LAME's worst-case size, 1.25 times the samples plus 7200 bytes, taken for the whole sound
    // with extra room, so it covers any single chunk and the flush.
    std::vector<unsigned char> buf(samples.size() * 5 / 4 + 7200 + 16384);
    const size_t chunk = 8192;
    for (size_t i = 0; i < pcm.size(); i += chunk) {
        int n = int(std::min(chunk, pcm.size() - i));
        int got = lame_encode_buffer(gf, &pcm[i], &pcm[i], n, buf.data(), int(buf.size()));
        if (got < 0) fail(where + ": MP3 encoding failed");
        bytes.append(reinterpret_cast<const char*>(buf.data()), size_t(got));
    }
    // The encoder holds back samples until it can fill frames; without the flush the end of the
    // sound would be missing.
    int got = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (got < 0) fail(where + ": MP3 encoding failed");
    bytes.append(reinterpret_cast<const char*>(buf.data()), size_t(got));
    lame_close(gf);
    return bytes;
}

}  // namespace

void buildSounds(const std::string& artDir, const std::string& outDir, const std::string& filter) {
    Json::Value recipes = loadJson(artDir + "/sounds.json");
    for (const Json::Value& recipe : need(recipes, "sounds", "sounds.json")) {
        std::string out = need(recipe, "out", "sounds.json").asString();
        bool music = recipe.get("music", false).asBool();
        // Skipped recipes are neither synthesised nor checked beyond their "out" name.
        if ((filter == "music" && !music) || (filter == "effects" && music)) continue;
        std::string where = "sounds.json " + out;
        std::vector<float> samples = synthesiseRecipe(recipe, where);
        if (samples.empty()) fail(where + ": the recipe makes no sound");
        writeFileIfChanged(outDir + "/" + out, encodeMp3(samples, int(numberOr(recipe, "bitrate", 96)), where));
    }
}

}  // namespace artgen
