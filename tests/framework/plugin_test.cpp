// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/iparamupdatequeue.h"
#include "framework/plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

// An effect with one control of every value type, recording what the base
// reports to it.
class TestEffect : public CPlugIn
{
public:
    // Each position is at once the control's place in the list and its record index; its control
    // id is 200 plus the position, as in make and idOf.
    enum Position : int32_t
    {
        Level = 0, // float 0..10
        Mode,      // enum 0..19
        Steps,     // int 0..10
        Fine,      // double -1..1
        // A range of ±1e12, far beyond int32, so that the limiting applied before converting to
        // int can be tested.
        Wide,      // int over a range beyond int32
        Inert,     // NoValue
        Count
    };

    TestEffect() { buildControls(); }

    // The early return keeps a second call from registering every control again once the list is
    // filled.
    bool buildControls() override
    {
        if (!controlList.empty())
            return true;
        registerControl(make(Level, FloatValue, 0.0f, 10.0f, 2.0f));
        registerControl(make(Mode, EnumValue, 0.0f, 19.0f, 0.0f));
        registerControl(make(Steps, IntValue, 0.0f, 10.0f, 5.0f));
        registerControl(make(Fine, DoubleValue, -1.0f, 1.0f, 0.0f));
        registerControl(make(Wide, IntValue, -1.0e12f, 1.0e12f, 0.0f));
        registerControl(make(Inert, NoValue, 0.0f, 1.0f, 0.0f));
        // The joystick axes are set up after the six controls, so their record indices are Count
        // and Count + 1. The map is built last, over the whole list.
        initJoystickAxes();
        buildControlMap();
        return true;
    }

    // Every notification is recorded, so tests can count them and check that no change went
    // unreported or was reported twice.
    bool controlChanged(uint32_t controlId) override
    {
        changes.push_back(controlId);
        return true;
    }

    bool joystickChanged(float a, float b, float c, float d, float acMix, float bdMix) override
    {
        lastJoystick = {a, b, c, d, acMix, bdMix};
        ++joystickReports;
        return true;
    }

    // The base writes these through the pointers bound in make. Inert has no variable.
    float level = 0.0f;
    uint32_t mode = 0;
    int32_t steps = 0;
    double fine = 0.0;
    int32_t wide = 0;
    std::vector<uint32_t> changes;
    JoystickWeights lastJoystick;
    int joystickReports = 0;

private:
    // The definition gets id 200 + position and is bound to the member of the matching type. Inert
    // falls through to the default case, so no variable is bound to it.
    ControlDefinition make(Position position, int32_t type, float minValue, float maxValue,
                           float defaultValue)
    {
        ControlDefinition definition;
        definition.controlId = 200 + static_cast<uint32_t>(position);
        definition.name = "control";
        definition.valueType = type;
        definition.minValue = minValue;
        definition.maxValue = maxValue;
        definition.defaultValue = defaultValue;
        switch (position)
        {
        case Level:
            definition.floatVariable = &level;
            break;
        case Mode:
            definition.enumVariable = &mode;
            break;
        case Steps:
            definition.intVariable = &steps;
            break;
        case Fine:
            definition.doubleVariable = &fine;
            break;
        case Wide:
            definition.intVariable = &wide;
            break;
        default:
            break;
        }
        return definition;
    }
};

uint32_t idOf(TestEffect::Position position)
{
    return 200 + static_cast<uint32_t>(position);
}

// Hands out a scripted value per frame: NaN in the script means "no new
// value due at this frame".
class ScriptedQueue : public IParamUpdateQueue
{
public:
    explicit ScriptedQueue(std::vector<double> script) : script(std::move(script)) {}

    int32_t getParameterIndex() override { return 0; }
    // The offset is used as the script index. Later getNextValue calls carry on from the entry
    // after it.
    bool getValueAtOffset(int32_t sampleOffset, double, double& value) override
    {
        position = static_cast<size_t>(sampleOffset);
        return getNextValue(value);
    }
    bool getNextValue(double& value) override
    {
        if (position >= script.size())
            return false;
        const double next = script[position++];
        // Only a NaN with its sign bit clear means that nothing is due. A negative NaN (-none in a
        // script) is handed out as a value, so a test can feed a non-finite value through a queue.
        if (std::isnan(next) && !std::signbit(next))
            return false;
        value = next;
        return true;
    }

private:
    std::vector<double> script;
    size_t position = 0;
};

} // namespace

TEST(CPlugInControls, RegistrationBindsVariablesAndSetsDefaults)
{
    TestEffect effect;
    EXPECT_EQ(effect.getControlCount(), static_cast<uint32_t>(TestEffect::Count));
    EXPECT_EQ(effect.level, 2.0f);
    EXPECT_EQ(effect.steps, 5);
    // getControlValue reads through the bound variable. Inert, which has no variable, and the
    // out-of-range position Count both read as 0.
    EXPECT_EQ(effect.getControlValue(TestEffect::Level), 2.0f);
    EXPECT_EQ(effect.getControlValue(TestEffect::Steps), 5.0f);
    // A direct write to the member shows up at once, so the value is read from the variable rather
    // than cached.
    effect.mode = 3;
    EXPECT_EQ(effect.getControlValue(TestEffect::Mode), 3.0f);
    EXPECT_EQ(effect.getControlValue(TestEffect::Inert), 0.0f);
    EXPECT_EQ(effect.getControlValue(TestEffect::Count), 0.0f);

    const ControlDescriptor* mode = effect.getControl(TestEffect::Mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->kind, UserControl);
    EXPECT_EQ(mode->recordIndex, TestEffect::Mode);
    EXPECT_EQ(mode->displayPrecision, 2);
    EXPECT_EQ(mode->enumVariable, &effect.mode);
    EXPECT_EQ(mode->floatVariable, nullptr);

    // The two joystick records follow the six controls.
    EXPECT_EQ(effect.joystickX.recordIndex, TestEffect::Count);
    EXPECT_EQ(effect.joystickY.recordIndex, TestEffect::Count + 1);
    EXPECT_EQ(effect.joystickX.controlId, kJoystickXControlId);
    EXPECT_STREQ(effect.joystickY.name, "MIDI JS Y");
    EXPECT_EQ(effect.joystickY.midiController, 17u);
}

// Equal temperament around note 69 at 440 Hz: f = 440·2^((n−69)/12). Note 0 gives 440·2^(−69/12) ≈
// 8.1758 Hz, and note 126 gives 440·2^(57/12) ≈ 11839.8 Hz.
TEST(CPlugInControls, BaseComputesMidiNoteFrequencies)
{
    const TestEffect effect;
    EXPECT_NEAR(effect.noteFrequencies[69], 440.0f, 1e-3f);
    EXPECT_NEAR(effect.noteFrequencies[0], 8.1757989f, 1e-6f);
    EXPECT_NEAR(effect.noteFrequencies[126], 11839.82f, 0.05f);
}

// The normalized 0.5 maps to 0 + 0.5·19 = 9.5, which rounds to item 10. Sending the same value
// again must not notify a second time.
TEST(CPlugInControls, EnumRoundsToTheNearestItemAndNotifiesOnlyOnChange)
{
    TestEffect effect;
    effect.setNormalized(TestEffect::Mode, 0.5f, false); // plain 9.5 -> item 10
    EXPECT_EQ(effect.mode, 10u);
    effect.setNormalized(TestEffect::Mode, 0.5f, false);
    EXPECT_EQ(effect.changes, std::vector<uint32_t>{idOf(TestEffect::Mode)});

    // 3.49 rounds to item 3, the second notification. Setting 3.0 afterwards changes nothing, so
    // the count stays at 2.
    effect.setPlain(TestEffect::Mode, 3.49f);
    EXPECT_EQ(effect.mode, 3u);
    effect.setPlain(TestEffect::Mode, 3.0f);
    EXPECT_EQ(effect.changes.size(), 2u);
    // A negative zero from a stored preset selects item 0.
    effect.setPlain(TestEffect::Mode, -0.0f);
    EXPECT_EQ(effect.mode, 0u);
}

TEST(CPlugInControls, IntRoundsFromNormalizedButTruncatesFromPlain)
{
    TestEffect effect;
    effect.setNormalized(TestEffect::Steps, 0.29f, false); // plain 2.9
    EXPECT_EQ(effect.steps, 3);
    effect.setPlain(TestEffect::Steps, 2.9f);
    EXPECT_EQ(effect.steps, 2);
    // Int controls notify even when the value stays.
    effect.setPlain(TestEffect::Steps, 2.1f);
    EXPECT_EQ(effect.changes.size(), 3u);
}

// A non-finite input leaves the variable at its default and sends no notification. A finite input
// out of range is clamped: the normalized 1.5 gives 10, and the plain 25 gives 10.
TEST(CPlugInControls, UntrustedValuesAreIgnoredOrLimited)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        TestEffect::Position position;
        bool plain;
        float value;
        double expected; // NaN: the variable keeps its default
    };
    const double keep = std::numeric_limits<double>::quiet_NaN();
    // Worked case for Wide: the normalized 1.0 maps to plain 1e12, which is limited to 2147483647
    // before converting; the plain −1e12 gives −2147483648.
    const Case cases[] = {
        {TestEffect::Level, false, nan, keep},
        {TestEffect::Level, false, inf, keep},
        {TestEffect::Level, false, -inf, keep},
        {TestEffect::Level, true, nan, keep},
        {TestEffect::Mode, false, nan, keep},
        {TestEffect::Steps, true, -inf, keep},
        {TestEffect::Fine, false, inf, keep},
        {TestEffect::Level, false, 1.5f, 10.0},
        {TestEffect::Level, false, -0.5f, 0.0},
        {TestEffect::Level, true, 25.0f, 10.0},
        {TestEffect::Mode, false, 7.0f, 19.0},
        {TestEffect::Mode, true, 1.0e30f, 19.0},
        {TestEffect::Mode, true, -5.0f, 0.0},
        {TestEffect::Steps, true, -1.0e30f, 0.0},
        {TestEffect::Fine, true, -3.0f, -1.0},
        // Rounded values beyond int32 are limited before converting.
        {TestEffect::Wide, false, 1.0f, 2147483647.0},
        {TestEffect::Wide, true, -1.0e12f, -2147483648.0},
    };
    for (const Case& c : cases)
    {
        TestEffect effect;
        const double before = effect.getControlValue(c.position);
        if (c.plain)
            effect.setPlain(c.position, c.value);
        else
            effect.setNormalized(c.position, c.value, true);

        double after = 0.0;
        switch (c.position)
        {
        case TestEffect::Level:
            after = effect.level;
            break;
        case TestEffect::Mode:
            after = effect.mode;
            break;
        case TestEffect::Steps:
            after = effect.steps;
            break;
        case TestEffect::Fine:
            after = effect.fine;
            break;
        case TestEffect::Wide:
            after = effect.wide;
            break;
        default:
            break;
        }
        // The kept-value cases also demand that nothing was notified. The clamped cases check only
        // the value.
        if (std::isnan(c.expected))
        {
            EXPECT_EQ(after, before) << "position " << c.position << " value " << c.value;
            EXPECT_TRUE(effect.changes.empty()) << "position " << c.position;
        }
        else
        {
            EXPECT_EQ(after, c.expected) << "position " << c.position << " value " << c.value;
        }
    }
}

// Position −1 and position Count lie outside the list, Inert has no variable, and 1000 is no
// position at all; none of them may notify.
TEST(CPlugInControls, MissingControlsAreSkipped)
{
    TestEffect effect;
    effect.setNormalized(-1, 0.5f, false);
    effect.setNormalized(TestEffect::Count, 0.5f, false);
    effect.setNormalized(TestEffect::Inert, 0.5f, false);
    effect.setPlain(1000, 0.5f);
    EXPECT_TRUE(effect.changes.empty());
}

// Smoothing is switched on for Level and Fine before prepare, which computes the smoother. Mode is
// left off and so keeps a zero coefficient, as the next test checks.
class CPlugInSmoothing : public testing::Test
{
protected:
    void SetUp() override
    {
        for (auto position : {TestEffect::Level, TestEffect::Fine})
            effect.getControl(position)->smoothEnabled = true;
        effect.sampleRate = 48000;
        effect.prepare();
    }

    TestEffect effect;
};

TEST_F(CPlugInSmoothing, PrepareSetsTheOnePoleCoefficientFromTimeAndRate)
{
    const ControlDescriptor& level = *effect.getControl(TestEffect::Level);
    // The one-pole coefficient is exp(−2π / (rate · time in seconds)). Here 48000 · 0.1 = 4800
    // samples, so the coefficient is exp(−2π/4800) ≈ 0.998692.
    const float expected = std::exp(-6.2831855f / (48000.0f * (100.0f * 0.001f)));
    EXPECT_EQ(level.smoothCoef, expected);
    EXPECT_EQ(level.smoothCoefRest, 1.0f - expected);
    // State and target start at the current value of 2, so nothing glides right after prepare.
    EXPECT_EQ(level.smoothState, 2.0f);
    EXPECT_EQ(level.smoothTarget, 2.0f);
    // The double control gets the same coefficient, widened to double.
    EXPECT_EQ(effect.getControl(TestEffect::Fine)->smoothCoefD, static_cast<double>(expected));
    // Controls that do not smooth keep a zero smoother.
    EXPECT_EQ(effect.getControl(TestEffect::Mode)->smoothCoef, 0.0f);
}

TEST_F(CPlugInSmoothing, NonImmediateChangeGlidesAndLandsExactlyOnTheTarget)
{
    // A non-immediate change sets the target to 0.8·10 = 8 and notifies once. The variable stays
    // at 2 until smoothControls moves it.
    effect.setNormalized(TestEffect::Level, 0.8f, false);
    EXPECT_EQ(effect.level, 2.0f);
    EXPECT_EQ(effect.getControl(TestEffect::Level)->smoothTarget, 8.0f);
    ASSERT_EQ(effect.changes.size(), 1u);

    // One step moves 6·(1 − c) ≈ 0.0079, giving about 2.008.
    effect.smoothControls();
    EXPECT_GT(effect.level, 2.0f);
    EXPECT_LT(effect.level, 2.1f);

    // After smoothTimeMs (4800 frames) the glide is within e^-2pi of the
    // target; after a sixth of that, within e^-1.
    for (int frame = 1; frame < 800; ++frame)
        effect.smoothControls();
    // After 800 frames the remaining gap is 6·e^(−800·2π/4800) = 6·e^(−π/3) ≈ 2.11, so the level
    // is about 5.89.
    EXPECT_NEAR(effect.level, 8.0f - 6.0f * std::exp(-800.0f * 6.2831855f / 4800.0f), 0.01f);
    for (int frame = 800; frame < 4800; ++frame)
        effect.smoothControls();
    // After 4800 frames the gap is 6·e^(−2π) ≈ 0.011, so the level is about 7.989.
    EXPECT_NEAR(effect.level, 8.0f - 6.0f * std::exp(-6.2831855f), 0.01f);

    for (int frame = 0; frame < 48000 * 5; ++frame)
        effect.smoothControls();
    // After five seconds the glide must sit exactly on 8, not merely near it.
    EXPECT_EQ(effect.level, 8.0f);

    // At rest: the target is written back without a notification.
    const size_t notifications = effect.changes.size();
    effect.smoothControls();
    EXPECT_EQ(effect.level, 8.0f);
    EXPECT_EQ(effect.changes.size(), notifications);
}

TEST_F(CPlugInSmoothing, ImmediateChangeJumpsAndStays)
{
    // An immediate change writes the variable at once, skipping the glide.
    effect.setNormalized(TestEffect::Level, 0.8f, true);
    EXPECT_EQ(effect.level, 8.0f);
    effect.setNormalized(TestEffect::Fine, 1.0f, true);
    EXPECT_EQ(effect.fine, 1.0);

    // The smoother rests on the new value instead of pulling the variable
    // back towards the old target.
    for (int frame = 0; frame < 10; ++frame)
    {
        effect.smoothControls();
        EXPECT_NEAR(effect.level, 8.0f, 1e-5f);
        EXPECT_NEAR(effect.fine, 1.0, 1e-12);
    }
}

// One step from 0 towards 0.5 gives 0.5·(1 − a). It is compared within a few double ULPs, which a
// step computed in float would not meet.
TEST_F(CPlugInSmoothing, DoubleControlsSmoothInDoublePrecision)
{
    effect.setPlain(TestEffect::Fine, 0.5f);
    EXPECT_EQ(effect.fine, 0.0);
    effect.smoothControls();
    const double a = effect.getControl(TestEffect::Fine)->smoothCoefD;
    EXPECT_DOUBLE_EQ(effect.fine, 0.5 * (1.0 - a));
}

// controlsSteady lets a caller skip the per-frame control work: whenever it
// answers true, a frame's smoothing changes no variable and reports nothing;
// a glide of either precision answers false until it has landed, then true.
TEST_F(CPlugInSmoothing, SteadyOnlyWhenAFrameWouldChangeNothing)
{
    EXPECT_TRUE(effect.controlsSteady());
    effect.setNormalized(TestEffect::Level, 0.8f, false);
    effect.setNormalized(TestEffect::Fine, 0.9f, false);
    EXPECT_FALSE(effect.controlsSteady());
    // steadyFrom holds the first steady frame. Once a frame is steady, no later frame may be
    // unsteady again.
    int steadyFrom = -1;
    for (int frame = 0; frame < 48000 * 5; ++frame)
    {
        const bool steady = effect.controlsSteady();
        const float level = effect.level;
        const double fine = effect.fine;
        const size_t notifications = effect.changes.size();
        effect.smoothControls();
        if (!steady)
        {
            ASSERT_EQ(steadyFrom, -1) << "unsteady again at frame " << frame;
            continue;
        }
        if (steadyFrom < 0)
            steadyFrom = frame;
        ASSERT_EQ(effect.level, level) << "frame " << frame;
        ASSERT_EQ(effect.fine, fine) << "frame " << frame;
        ASSERT_EQ(effect.changes.size(), notifications) << "frame " << frame;
    }
    // A value above 0 shows that the two glides made frame 0 unsteady.
    ASSERT_GT(steadyFrom, 0);
    EXPECT_EQ(effect.level, 8.0f);
    EXPECT_EQ(effect.fine, static_cast<double>(effect.getControl(TestEffect::Fine)->smoothTarget));
}

// A bound queue keeps the answer false, since it may deliver a value in any frame. Unbinding it
// with nullptr makes the effect steady again.
TEST(CPlugInSteady, BoundQueuesAndASmoothingJoystickAreNeverSteady)
{
    TestEffect effect;
    ScriptedQueue queue({0.5});
    effect.setUpdateQueue(TestEffect::Mode, &queue);
    EXPECT_FALSE(effect.controlsSteady());
    effect.setUpdateQueue(TestEffect::Mode, nullptr);
    EXPECT_TRUE(effect.controlsSteady());
    effect.joystickX.smoothEnabled = true;
    effect.prepare();
    EXPECT_FALSE(effect.controlsSteady());
}

TEST(CPlugInUpdateQueues, QueuesApplyTheirValuesImmediatelyFramebyFrame)
{
    TestEffect effect;
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The script is read one entry per frame. 0.25·10 gives 2.5; none means nothing is due, so 2.5
    // is kept; 2.0 clamps to 10; −none is a non-finite value and is ignored, so 10 is kept.
    ScriptedQueue levelQueue({0.0, 0.25, none, 0.5, 2.0, -none, 1.0});
    ScriptedQueue modeQueue({0.5});
    effect.getControl(TestEffect::Level)->smoothEnabled = true; // immediate beats smoothing
    effect.prepare();
    effect.setUpdateQueue(TestEffect::Level, &levelQueue);
    effect.setUpdateQueue(TestEffect::Mode, &modeQueue);

    // A NaN the queue yields (-none) is ignored like any other non-finite value.
    const float expected[] = {0.0f, 2.5f, 2.5f, 5.0f, 10.0f, 10.0f, 10.0f, 10.0f};
    for (float level : expected)
    {
        // The queues are applied before smoothing in each frame, and the level equals the queue's
        // value in that same frame even though Level smooths.
        effect.applyUpdateQueues();
        effect.smoothControls();
        EXPECT_EQ(effect.level, level);
    }
    // The single 0.5 for Mode maps to 9.5 and rounds to item 10 in the first frame.
    EXPECT_EQ(effect.mode, 10u);
}

TEST(CPlugInJoystick, CornerWeightsAndMixes)
{
    struct Case
    {
        double x, y;
        bool rotate;
        double a, b, c, d, acMix, bdMix;
    };
    const Case cases[] = {
        {0, 0, false, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
        {0, 0, true, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
        // u = v = 254: B = 64516 / 645 / 100 is just above 1 and A below 0.
        {1, 1, false, 0, 1, 254.0 / 64500.0, 1.0 / 64500.0, 0.5, 1.0},
        {-1, -1, false, 0, 0, 0, 1, 0.5, 0.0},
        {1, -1, false, 0, 0, 1, 255.0 / 64500.0, 1.0, 0.5},
        {-1, 1, false, 1.0 - 255.0 / 64500.0, 0, 0, 255.0 / 64500.0, 0.0, 0.5},
        // Turned by 45 degrees, the X axis reaches the corner (1, -1).
        {1, 0, true, 0, 0, 1, 255.0 / 64500.0, 1.0, 0.5},
    };
    for (const Case& c : cases)
    {
        const auto w = CPlugIn::joystickMix(c.x, c.y, c.rotate);
        const double tolerance = 1e-7;
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " rotate " << c.rotate);
        EXPECT_NEAR(w.a, c.a, tolerance);
        EXPECT_NEAR(w.b, c.b, tolerance);
        EXPECT_NEAR(w.c, c.c, tolerance);
        EXPECT_NEAR(w.d, c.d, tolerance);
        EXPECT_NEAR(w.acMix, c.acMix, tolerance);
        EXPECT_NEAR(w.bdMix, c.bdMix, tolerance);
    }
}

TEST(CPlugInJoystick, SettersReportLimitedCoordinatesAndIgnoreNonFinite)
{
    TestEffect effect;
    // 5 is limited to 1, and each setter reports once. With X at 1 and Y at −1, weight c is 1, as
    // in the (1, −1) case above.
    effect.setJoystickX(5.0f, false);
    EXPECT_EQ(effect.getJoystickX(), 1.0f);
    effect.setJoystickY(-1.0f, false);
    EXPECT_EQ(effect.joystickReports, 2);
    EXPECT_FLOAT_EQ(effect.lastJoystick.c, 1.0f);
    EXPECT_FALSE(effect.joystickX.joystickRotate);

    // A NaN is ignored even with true: Y stays at −1 and no report is made.
    effect.setJoystickY(std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_EQ(effect.getJoystickY(), -1.0f);
    EXPECT_EQ(effect.joystickReports, 2);
}

TEST(CPlugInJoystick, SmoothedXAxisReportsEveryFrameWithoutDisturbingAnUnsmoothedY)
{
    TestEffect effect;
    // With X smoothed, neither setter reports at once and X stays at 0. Each smoothControls frame
    // then reports once, while Y holds its 0.5.
    effect.joystickX.smoothEnabled = true;
    effect.prepare();
    effect.setJoystickX(1.0f, true);
    effect.setJoystickY(0.5f, true);
    EXPECT_EQ(effect.joystickReports, 0);
    EXPECT_EQ(effect.getJoystickX(), 0.0f);

    for (int frame = 0; frame < 100; ++frame)
        effect.smoothControls();
    EXPECT_EQ(effect.joystickReports, 100);
    EXPECT_GT(effect.getJoystickX(), 0.0f);
    EXPECT_EQ(effect.getJoystickY(), 0.5f);
}

class CPlugInMessages : public testing::Test
{
protected:
    // One record per control plus two for the joystick axes; rightCount is the only record count
    // that messages accept.
    CPlugInMessages() : records(effect.getControlCount() + 2) {}

    EffectMessage editorMessage(int32_t recordCount, bool immediate)
    {
        EffectMessage message;
        message.recordsIn = records.data();
        message.hostInfo = &host;
        message.recordCount = recordCount;
        message.immediate = immediate;
        return message;
    }

    TestEffect effect;
    std::vector<EditorUpdateRecord> records;
    HostInfoBlock host{1234, 0.5, 120.0, 3.0f, 4};
    const int32_t rightCount = TestEffect::Count + 2;
};

TEST_F(CPlugInMessages, HostTimingIsCopied)
{
    EffectMessage message;
    // The message is refused without hostInfo, and refused for a null message. With hostInfo
    // present, the block is copied into the effect.
    EXPECT_FALSE(effect.handleMessage(kHostTiming, &message));
    message.hostInfo = &host;
    EXPECT_TRUE(effect.handleMessage(kHostTiming, &message));
    EXPECT_EQ(effect.hostInfo.samplePosition, 1234u);
    EXPECT_EQ(effect.hostInfo.tempo, 120.0);
    EXPECT_EQ(effect.hostInfo.timeSigDenominator, 4);
    EXPECT_FALSE(effect.handleMessage(kHostTiming, nullptr));
}

TEST_F(CPlugInMessages, EditorChangesApplyOnlyWithTheRightRecordCount)
{
    // Level's record is flagged with 0.5, which maps to 5. Mode's record is not flagged, so its
    // 1.0 is not applied.
    records[TestEffect::Level] = {TestEffect::Level, idOf(TestEffect::Level), 0.5f, 0, true, false};
    records[TestEffect::Mode] = {TestEffect::Mode, idOf(TestEffect::Mode), 1.0f, 0, false, false};
    records[TestEffect::Count] = {0, 0, 0, 1.0f, true, false};       // X
    records[TestEffect::Count + 1] = {0, 0, 0, -1.0f, false, false}; // Y

    // A count one short, one over or negative is refused, and so is a message without hostInfo. In
    // each case no value, joystick report or host timing is applied.
    for (int32_t count : {rightCount - 1, rightCount + 1, -1})
    {
        EffectMessage message = editorMessage(count, true);
        EXPECT_FALSE(effect.handleMessage(kEditorSendsChanges, &message));
    }
    EffectMessage withoutHost = editorMessage(rightCount, true);
    withoutHost.hostInfo = nullptr;
    EXPECT_FALSE(effect.handleMessage(kEditorSendsChanges, &withoutHost));
    EXPECT_EQ(effect.level, 2.0f);
    EXPECT_EQ(effect.joystickReports, 0);
    EXPECT_EQ(effect.hostInfo.samplePosition, 0u);

    EffectMessage message = editorMessage(rightCount, true);
    EXPECT_TRUE(effect.handleMessage(kEditorSendsChanges, &message));
    EXPECT_EQ(effect.hostInfo.samplePosition, 1234u);
    EXPECT_EQ(effect.level, 5.0f);
    EXPECT_EQ(effect.mode, 0u); // its record was not flagged
    EXPECT_EQ(effect.getJoystickX(), 1.0f);
    EXPECT_EQ(effect.getJoystickY(), -1.0f);
    EXPECT_FALSE(effect.joystickX.joystickRotate);
    EXPECT_FALSE(effect.joystickY.joystickRotate);
    // Both axes are applied, yet the joystick is reported only once for the message.
    EXPECT_EQ(effect.joystickReports, 1);
    EXPECT_FLOAT_EQ(effect.lastJoystick.c, 1.0f);
}

TEST_F(CPlugInMessages, MeterRequestFillsMeterRecordsOnlyWithTheRightRecordCount)
{
    // Steps is turned into a meter that reads meterLevel.
    float meterLevel = 0.75f;
    ControlDescriptor* meter = effect.getControl(TestEffect::Steps);
    meter->kind = MeterControl;
    meter->meterSource = &meterLevel;

    EffectMessage wrong;
    wrong.recordCount = rightCount + 1;
    EXPECT_FALSE(effect.handleMessage(kEditorRequestsMeters, &wrong));
    // A refused request leaves recordsOut null.
    EXPECT_EQ(wrong.recordsOut, nullptr);

    EffectMessage message;
    message.recordCount = rightCount;
    EXPECT_TRUE(effect.handleMessage(kEditorRequestsMeters, &message));
    ASSERT_NE(message.recordsOut, nullptr);
    // The meter's record is flagged and carries the source value. Records of controls that are not
    // meters stay unflagged.
    EXPECT_TRUE(message.recordsOut[TestEffect::Steps].changed);
    EXPECT_EQ(message.recordsOut[TestEffect::Steps].value, 0.75f);
    EXPECT_FALSE(message.recordsOut[TestEffect::Level].changed);

    // The next request clears what is no longer a meter.
    meter->kind = UserControl;
    // The same output records are filled again, and the entry that is no longer a meter is
    // cleared.
    EXPECT_TRUE(effect.handleMessage(kEditorRequestsMeters, &message));
    EXPECT_FALSE(message.recordsOut[TestEffect::Steps].changed);
}
