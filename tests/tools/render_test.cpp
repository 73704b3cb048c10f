// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built orvex-render the way a user does and checks its files and
// its messages.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Result
{
    // The exit code when the shell exited normally, otherwise -1.
    int status;
    std::string out;
    std::string err;
};

struct Audio
{
    int channels = 0;
    int rate = 0;
    // Frame n of channel c is at n * channels + c.
    std::vector<float> samples; // interleaved
    long long frames() const
    {
        // A default Audio, which readAudio returns on failure, has zero channels and so reports
        // zero frames rather than dividing by zero.
        return channels ? static_cast<long long>(samples.size()) / channels : 0;
    }
};

std::string readText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Wraps the text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s' and spaces or other shell characters pass
// through as one literal argument.
std::string quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Audio readAudio(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // An unreadable or missing file yields an empty Audio, so checks on frames() read 0 instead of
    // failing here.
    if (!file)
        return {};
    Audio audio{info.channels, info.samplerate,
                std::vector<float>(static_cast<size_t>(info.frames * info.channels))};
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

void writeAudio(const fs::path& path, int format, const Audio& audio)
{
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // ASSERT_NE returns only from this helper on failure; the calling test goes on and fails later
    // on its own checks.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, audio.samples.data(), audio.frames());
    sf_close(file);
}

// A decaying chord of sines, the length and channels asked for.
Audio tone(int channels, int rate, double seconds)
{
    Audio audio{channels, rate, {}};
    // The frame count is truncated, so 0.2 s at 44100 Hz gives the 8820 frames that
    // BadInputGetsOneClearLineAndTouchesNoFile expects to find still in in.wav.
    const long long frames = static_cast<long long>(seconds * rate);
    for (long long n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
        {
            const double t = static_cast<double>(n) / rate;
            // Channel c has its first partial at 110 * (1 + 0.5c) Hz, so the channels differ, plus
            // a shared 165 Hz partial; two unit sines scaled by 0.3 stay within 0.6, below
            // clipping.
            audio.samples.push_back(static_cast<float>(
                0.3 * std::exp(-2.0 * t) *
                (std::sin(2 * M_PI * 110.0 * (1 + c * 0.5) * t) + std::sin(2 * M_PI * 165.0 * t))));
        }
    return audio;
}

class Render : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name plus process id keeps concurrent runs of the suite out of each other's
        // folders; remove_all first clears anything left by a crashed earlier run.
        dir = fs::temp_directory_path() /
              (std::string("orvex-render-") + test->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result render(const std::vector<std::string>& args) const
    {
        // Every part, the program path included, goes through quoted so that std::system's shell
        // sees each argument as a single word.
        std::string command = quoted(ORVEX_RENDER);
        for (const std::string& arg : args)
            command.append(" ").append(quoted(arg));
        command.append(" >").append(quoted(dir / "stdout.txt"));
        command.append(" 2>").append(quoted(dir / "stderr.txt"));
        // With stdin from /dev/null the program cannot stop and wait for terminal input.
        command.append(" </dev/null");
        const int status = std::system(command.c_str());
        Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir / "stdout.txt"),
                      readText(dir / "stderr.txt")};
        // Removing the capture files leaves the folder holding only what the test and the program
        // wrote, which the files() comparisons depend on.
        fs::remove(dir / "stdout.txt");
        fs::remove(dir / "stderr.txt");
        return result;
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before being compared with
        // sorted expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(Render, BadInputGetsOneClearLineAndTouchesNoFile)
{
    // A mono input of 8820 frames, a three-channel one the program must refuse, a text file with a
    // .wav name, and keep.wav standing for an earlier output that a failed run must leave alone.
    writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone(1, 44100, 0.2));
    writeAudio(path("surround.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone(3, 44100, 0.1));
    std::ofstream(path("notes.wav")) << "not a sound file";
    std::ofstream(path("keep.wav")) << "an earlier render";
    const std::string input = path("in.wav");
    const std::string keep = path("keep.wav");

    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{path("missing.wav"), keep}, "missing.wav: No such file or directory"},
        {{path("notes.wav"), keep}, "notes.wav: cannot read as a sound file"},
        {{path("surround.wav"), keep}, "has 3 channels; only mono and stereo"},
        {{input, path("out.mp3")}, "unsupported output type; use one of .wav, .flac"},
        {{input, input}, "is the input file"},
        {{input, dir.string() + "/./in.wav"}, "is the input file"},
        {{input, path("no/such/folder/out.wav")}, "cannot create"},
        {{"--set", "Volum=1", input, keep}, "unknown control 'Volum'; controls: Gain, Push1"},
        {{"--set", "Gain=2", input, keep}, "Gain=2: out of range 0.002 to 1"},
        {{"--set", "NG2_Attack=0", input, keep}, "out of range 1 msec to 2000 msec"},
        {{"--set", "Gain=loud", input, keep}, "Gain=loud: not a number"},
        {{"--set", "Gain=nan", input, keep}, "Gain=nan: not a number"},
        {{"--set", "TS_Type=tHumpp", input, keep}, "items: t2022, t2222"},
        {{"--set", "TS_Type=20", input, keep}, "not an item of TS_Type"},
        {{"--set", "Gain", input, keep}, "expected NAME=VALUE"},
        {{"--preset", "Heavy", input, keep}, "unknown preset 'Heavy'; presets: 0 Factory Preset"},
        {{"--preset", "16", input, keep}, "15 Hard Rock"},
        {{"--preset"}, "--preset needs a value"},
        {{"--volume", input, keep}, "unknown option --volume"},
        {{input, keep, path("third.wav")}, "expected [INPUT] OUTPUT"},
        {{}, "expected [INPUT] OUTPUT"},
        {{"--format", "mp3", "--all-presets", path("all")}, "use wav, flac or aiff"},
        {{"--all-presets", keep}, "is not a folder"},
    };
    // Each case must fail with a nonzero status, print exactly one line to stderr containing the
    // expected text, print nothing to stdout, leave keep.wav and in.wav intact and create no file,
    // not even a partial output or temporary.
    for (const auto& c : cases)
    {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        const Result result = render(c.args);
        EXPECT_NE(result.status, 0) << shown;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << shown << "\nstderr: " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << shown << "\nstderr: " << result.err;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_EQ(readText(keep), "an earlier render") << shown;
        EXPECT_EQ(readAudio(input).frames(), 8820) << shown;
        EXPECT_EQ(files(),
                  (std::vector<std::string>{"in.wav", "keep.wav", "notes.wav", "surround.wav"}))
            << shown;
    }
}

TEST_F(Render, InterruptedRenderLeavesTheEarlierFileAndNoTemporary)
{
    // A minute of stereo at 44100 Hz as the input, to be rendered over keep.wav.
    writeAudio(path("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone(2, 44100, 60.0));
    std::ofstream(path("keep.wav")) << "an earlier render";
    // The shell starts the render in the background, sends SIGTERM after 0.3 s, and then returns
    // wait's status for the killed process, which is nonzero.
    const std::string command = quoted(ORVEX_RENDER) + " --quiet " + quoted(path("long.wav")) +
                                " " + quoted(path("keep.wav")) +
                                " 2>/dev/null & pid=$!; sleep 0.3; kill -TERM $pid; wait $pid";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    EXPECT_EQ(readText(path("keep.wav")), "an earlier render");
    // Only the two original files may remain: no partial output and no temporary beside keep.wav.
    EXPECT_EQ(files(), (std::vector<std::string>{"keep.wav", "long.wav"}));
}

TEST_F(Render, OutputIsInTimeWithTheInputAndFollowedByTheTail)
{
    // Half a second of silence, and the same with a click a quarter second in.
    // The chain hums on its own at first (the clipping curves are not zero at
    // zero), so the click's response is the difference of the two renders.
    Audio silence = tone(2, 44100, 0.5);
    // tone is used only for its shape of 22050 stereo frames; every sample is then zeroed.
    std::fill(silence.samples.begin(), silence.samples.end(), 0.0f);
    Audio input = silence;
    // 11025 frames is a quarter second at 44100 Hz; in interleaved stereo the frame's left and
    // right samples sit at 2 * click and 2 * click + 1.
    const long long click = 11025;
    input.samples[click * 2] = input.samples[click * 2 + 1] = 0.5f;
    writeAudio(path("silence.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, silence);
    writeAudio(path("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, input);

    const Result result = render({path("in.flac"), path("out.aiff")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "") << "short renders show no progress";
    ASSERT_EQ(render({path("silence.flac"), path("hum.aiff")}).status, 0);
    const Result noAlign = render({"--no-align", path("in.flac"), path("raw.wav")});
    // --no-align is expected to be refused for this input.
    EXPECT_NE(noAlign.status, 0) << "there is no delay left to keep";

    const Audio output = readAudio(path("out.aiff"));
    const Audio hum = readAudio(path("hum.aiff"));
    EXPECT_EQ(output.channels, 2);
    EXPECT_EQ(output.rate, 44100);
    // 22050 input frames plus 22050 frames (500 ms) of tail gives 44100.
    EXPECT_EQ(output.frames(), input.frames() + 22050) << "the input plus 500 ms of tail";
    ASSERT_EQ(hum.frames(), output.frames());
    // Nothing before the click; its response peaks within its first 64 frames.
    auto response = [&](long long n)
    { return std::fabs(output.samples[n * 2] - hum.samples[n * 2]); };
    long long peak = 0;
    for (long long n = 0; n < output.frames(); ++n)
    {
        if (n < click)
        {
            // An exact zero before the click means the output is not shifted earlier than the
            // input.
            ASSERT_EQ(response(n), 0.0f) << n;
        }
        if (response(n) > response(peak))
            peak = n;
    }
    EXPECT_GT(response(peak), 1e-3f);
    EXPECT_GE(peak, click);
    EXPECT_LT(peak, click + 64);
}

TEST_F(Render, ItemsByNameOrNumberAndPresetsByNameOrNumberAgree)
{
    // With no input path given, both renders start from the same source, so byte-equal files show
    // that tHump and 11, BASS and 1, and a lower-case control name select the same settings.
    ASSERT_EQ(render({"--set", "TS_Type=tHump", "--set", "GuitarType=BASS", path("a.wav")}).status,
              0);
    ASSERT_EQ(render({"--set", "ts_type=11", "--set", "GuitarType=1", path("b.wav")}).status, 0);
    EXPECT_EQ(readText(path("a.wav")), readText(path("b.wav")));
    ASSERT_EQ(render({"--set", "TS_Type=tFlat", path("c.wav")}).status, 0);
    // A different item must change the output, so the equality above is not just both settings
    // being ignored.
    EXPECT_NE(readText(path("a.wav")), readText(path("c.wav")));

    ASSERT_EQ(render({"--preset", "hard rock", path("d.wav")}).status, 0);
    ASSERT_EQ(render({"--preset", "15", path("e.wav")}).status, 0);
    EXPECT_EQ(readText(path("d.wav")), readText(path("e.wav")));
}

TEST_F(Render, QualityIsSetByNameOrNumberOnTopOfAPreset)
{
    ASSERT_EQ(render({"--preset", "hard rock", path("standard.wav")}).status, 0);
    ASSERT_EQ(
        render({"--preset", "hard rock", "--set", "Quality=Standard", path("named.wav")}).status,
        0);
    EXPECT_EQ(readText(path("standard.wav")), readText(path("named.wav")));

    // Here --set comes before --preset yet must match the render with --set after it, so the
    // preset does not override the quality control whichever comes first.
    ASSERT_EQ(render({"--set", "Quality=Ultra", "--preset", "15", path("ultra.wav")}).status, 0);
    ASSERT_EQ(render({"--preset", "15", "--set", "quality=2", path("two.wav")}).status, 0);
    EXPECT_EQ(readText(path("ultra.wav")), readText(path("two.wav")));
    // Quality=Standard above matched the plain preset render, and Ultra must differ from it.
    EXPECT_NE(readText(path("ultra.wav")), readText(path("standard.wav")));

    ASSERT_EQ(render({"--preset", "15", "--set", "Quality=High", path("high.wav")}).status, 0);
    EXPECT_NE(readText(path("high.wav")), readText(path("ultra.wav")));
    EXPECT_NE(readText(path("high.wav")), readText(path("standard.wav")));
}

TEST_F(Render, ListsPresetsAndControls)
{
    const Result presets = render({"--list-presets"});
    EXPECT_EQ(presets.status, 0);
    // The number is right-aligned, so preset 0 carries a leading space and two spaces follow each
    // number.
    EXPECT_NE(presets.out.find(" 0  Factory Preset\n"), std::string::npos) << presets.out;
    EXPECT_NE(presets.out.find("15  Hard Rock\n"), std::string::npos) << presets.out;

    const Result controls = render({"--list-controls"});
    EXPECT_EQ(controls.status, 0);
    for (const char* expected :
         {"NG2_Attack", "1 to 2000 msec", "350 msec", "GuitarType", "items: GUITAR, BASS",
          "tParaMid", "-70 to -20 dB", "items: Standard, High, Ultra"})
        EXPECT_NE(controls.out.find(expected), std::string::npos) << expected << "\n"
                                                                  << controls.out;
}

TEST_F(Render, DemoThroughEveryPresetIsFiniteAudibleAndSane)
{
    const Result result = render({"--all-presets", path("all")});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "all"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // One file per preset, named by two-digit number and lower-case hyphenated name, so sorting
    // runs from 00 to 15.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "00-factory-preset.wav");
    EXPECT_EQ(names.back(), "15-hard-rock.wav");

    for (const std::string& name : names)
    {
        const Audio audio = readAudio(dir / "all" / name);
        ASSERT_EQ(audio.channels, 1) << name;
        double sum = 0.0;
        float peak = 0.0f;
        for (float s : audio.samples)
        {
            ASSERT_TRUE(std::isfinite(s)) << name;
            sum += double(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
        // 10 * log10 of the mean square is the RMS level in dB; the peak uses 20 * log10 of an
        // amplitude, so both read in dBFS.
        const double rmsDb = 10.0 * std::log10(sum / audio.samples.size());
        const double peakDb = 20.0 * std::log10(peak);
        EXPECT_GT(rmsDb, -40.0) << name << " is nearly silent";
        // Every file must be audible (RMS above -40 dB), must not reach full scale, and must peak
        // above -30 dB.
        EXPECT_LT(peakDb, 0.0) << name << " clips";
        EXPECT_GT(peakDb, -30.0) << name;
    }
}

} // namespace
