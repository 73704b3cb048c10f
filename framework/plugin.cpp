// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plugin.h"

#include "framework/iparamupdatequeue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Limits a rounded or truncated value to the descriptor's range (whichever
// way round it is given) so that the conversion to a whole number type can
// never overflow.
double limitToRange(double value, const ControlDescriptor& descriptor)
{
    // Taking the lower and higher of the two bounds lets a range given backwards still limit:
    // bounds 10 and 0 give low 0 and high 10.
    const double low = std::min(descriptor.minValue, descriptor.maxValue);
    const double high = std::max(descriptor.minValue, descriptor.maxValue);
    return std::min(std::max(value, low), high);
}

int32_t toInt(double wholeValue, const ControlDescriptor& descriptor)
{
    // The second clamp covers a range whose own bounds lie beyond int32, such as a maxValue of
    // 1e10, which limitToRange alone would let through to the cast.
    const double limited =
        std::clamp(limitToRange(wholeValue, descriptor), static_cast<double>(INT32_MIN),
                   static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(limited);
}

uint32_t toEnum(double wholeValue, const ControlDescriptor& descriptor)
{
    // Negative items clamp to 0, so a range reaching below zero still yields a valid unsigned
    // item: -3 gives 0.
    const double limited =
        std::clamp(limitToRange(wholeValue, descriptor), 0.0, static_cast<double>(UINT32_MAX));
    return static_cast<uint32_t>(limited);
}

bool hasLiveSmoothedVariable(const ControlDescriptor& descriptor)
{
    // Only float and double controls with a bound variable qualify; int and enum controls never
    // use the smoother even when smoothEnabled is set.
    return descriptor.smoothEnabled &&
           ((descriptor.valueType == FloatValue && descriptor.floatVariable != nullptr) ||
            (descriptor.valueType == DoubleValue && descriptor.doubleVariable != nullptr));
}

// Puts the smoother at rest on `value`: it neither moves nor reports until a
// new target arrives.
void restSmoother(ControlDescriptor& descriptor, float value)
{
    // Both precisions are set because which one steps depends on valueType, which this helper does
    // not look at; the double fields take the float value widened.
    descriptor.smoothTarget = value;
    descriptor.smoothState = descriptor.smoothLast = value;
    descriptor.smoothStateD = descriptor.smoothLastD = value;
}

void initSmoother(ControlDescriptor& descriptor, int32_t sampleRate, float current)
{
    // One-pole coefficient for a time constant of smoothTimeMs. A zero time
    // or rate leaves the pole at 0, which follows the target at once.
    const float samples = static_cast<float>(sampleRate) * (descriptor.smoothTimeMs * 0.001f);
    // The exponent is 2π over the time in samples: at 48000 Hz and 100 ms, samples is 4800 and the
    // pole is about 0.99869, so each step closes about 0.13% of the remaining gap.
    const float pole = samples > 0.0f ? std::exp(-6.2831855f / samples) : 0.0f;
    descriptor.smoothCoef = pole;
    descriptor.smoothCoefRest = 1.0f - pole;
    descriptor.smoothCoefD = pole;
    // The double coefficients use the same float pole, so the float and double smoothers glide at
    // the same rate.
    descriptor.smoothCoefRestD = 1.0 - static_cast<double>(pole);
    restSmoother(descriptor, current);
}

// Sets a control's variable to a new value: a smoothing control glides there
// from smoothControls unless the change is immediate. The variable takes the
// value in its own precision; the smoother works in single precision.
template <typename T, typename Plain>
void moveSmoothable(ControlDescriptor& descriptor, T& variable, Plain plain, bool immediate)
{
    if (descriptor.smoothEnabled && !immediate)
    {
        // The target is stored as float even for a DoubleValue control, so a double change is
        // rounded to single precision before the glide.
        descriptor.smoothTarget = static_cast<float>(plain);
        return;
    }
    variable = static_cast<T>(plain);
    // An immediate jump must stick: without this the smoother would pull the
    // variable back to its old target on the next frame.
    if (descriptor.smoothEnabled)
        restSmoother(descriptor, static_cast<float>(plain));
}

// The next value of a one-pole smoother towards `target`.
template <typename T> T smoothedStep(float target, T coef, T coefRest, T state)
{
    // The arithmetic runs in T, so the double smoother keeps double precision; only the float
    // target is widened.
    return static_cast<T>(target) * coefRest + state * coef;
}

// One step of a one-pole smoother towards `target`, in the precision of the
// variable it drives; true when the value moved.
template <typename T>
bool stepSmoother(float target, T coef, T coefRest, T& state, T& last, T& variable)
{
    // Called once per frame from smoothControls and stepJoystickAxis; state and last both start at
    // the value restSmoother set.
    const T s = smoothedStep(target, coef, coefRest, state);
    state = s;
    if (s != last)
    {
        last = s;
        variable = s;
        return true;
    }
    // The step has stopped moving: land exactly.
    variable = static_cast<T>(target);
    return false;
}

// Joystick coordinates from outside are limited to -1..1; false when the
// coordinate is not a number at all.
bool limitCoordinate(float coordinate, float& limited)
{
    // Infinities are rejected along with NaN rather than clamped to -1 or 1.
    if (!std::isfinite(coordinate))
        return false;
    limited = std::clamp(coordinate, -1.0f, 1.0f);
    return true;
}

// Aims an axis at a coordinate from outside: a smoothing axis glides there
// from smoothControls. False when the coordinate is not a number, which
// leaves the axis as it was.
bool aimJoystickAxis(ControlDescriptor& axis, float coordinate, bool rotate)
{
    float limited = 0.0f;
    if (!limitCoordinate(coordinate, limited))
        return false;
    if (axis.smoothEnabled)
        axis.smoothTarget = limited;
    else
        axis.joystickValue = limited;
    // The rotate flag is stored even while the axis glides; reportJoystick reads only the X axis's
    // flag.
    axis.joystickRotate = rotate;
    return true;
}

} // namespace

CPlugIn::CPlugIn()
{
    // Equal-tempered note frequencies: note 0 is about 8.1758 Hz and each step multiplies by the
    // twelfth root of two, so note 69 comes to about 440 Hz.
    for (int note = 0; note < kNoteFrequencyCount; ++note)
        noteFrequencies[note] =
            static_cast<float>(8.175798915636872 * std::pow(1.059463094359, note));

    joystickX.name = "MIDI JS X";
    joystickY.name = "MIDI JS Y";
    // storeTexts copies the literal names into each axis's own buffer, as registered controls hold
    // theirs.
    joystickX.storeTexts();
    joystickY.storeTexts();
    // The axes listen on controllers 16 and 17 instead of controller 3, which every descriptor
    // starts with.
    joystickX.midiController = 16;
    joystickY.midiController = 17;
}

CPlugIn::~CPlugIn() = default;

bool CPlugIn::prepare()
{
    // Rebuilt on each call, so a new sample rate recomputes every pole and no control is listed
    // twice; the reserve in buildControlMap leaves room for every control.
    smoothedControls.clear();
    for (uint32_t i = 0; i < controlMap.count(); ++i)
    {
        ControlDescriptor* descriptor = controlMap.at(static_cast<int32_t>(i));
        if (descriptor == nullptr || !hasLiveSmoothedVariable(*descriptor))
            continue;
        // The smoother starts at rest on the variable's current value, so preparing never makes a
        // control glide.
        const float current = descriptor->valueType == FloatValue
                                  ? *descriptor->floatVariable
                                  : static_cast<float>(*descriptor->doubleVariable);
        initSmoother(*descriptor, sampleRate, current);
        smoothedControls.push_back(descriptor);
    }
    // The axes are not in smoothedControls; smoothControls steps them separately, and each starts
    // from its current coordinate.
    if (joystickX.smoothEnabled)
        initSmoother(joystickX, sampleRate, joystickX.joystickValue);
    if (joystickY.smoothEnabled)
        initSmoother(joystickY, sampleRate, joystickY.joystickValue);
    return true;
}

// The base versions of the effect hooks accept and do nothing; an effect overrides those it uses.
bool CPlugIn::processFrame(const float*, float*, uint32_t, uint32_t)
{
    return true;
}
bool CPlugIn::controlChanged(uint32_t)
{
    return true;
}
bool CPlugIn::initAfterCreate()
{
    return true;
}
bool CPlugIn::joystickChanged(float, float, float, float, float, float)
{
    return true;
}
bool CPlugIn::processSampleRun(const float*, float*, uint32_t, uint32_t, uint32_t)
{
    return true;
}
bool CPlugIn::processBuffers(float**, float**, uint32_t, uint32_t)
{
    return true;
}
bool CPlugIn::midiNoteOn(uint32_t, uint32_t, uint32_t)
{
    return true;
}
bool CPlugIn::midiNoteOff(uint32_t, uint32_t, uint32_t, bool)
{
    return true;
}
bool CPlugIn::midiModWheel(uint32_t, uint32_t)
{
    return true;
}
bool CPlugIn::midiPitchBend(uint32_t, int32_t, float)
{
    return true;
}
bool CPlugIn::midiClock()
{
    return true;
}
bool CPlugIn::midiMessage(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return true;
}
bool CPlugIn::buildControls()
{
    return true;
}

// The base has no dependent controls: nothing is added to the list and the answer is false.
bool CPlugIn::collectDependentUpdates(uint32_t, float, ControlList&, bool)
{
    return false;
}

void CPlugIn::freeDependentUpdates(ControlList& updates)
{
    // clear frees every descriptor the list owns.
    updates.clear();
}

void* CPlugIn::handleEditorRequest(GuiViewMessage*)
{
    return nullptr;
}
bool CPlugIn::processAuxInput(AuxInputRecord*)
{
    return true;
}

bool CPlugIn::handleMessage(int32_t type, EffectMessage* message)
{
    if (message == nullptr)
        return false;
    // Editor messages carry one record per control plus one per joystick axis; a count that
    // disagrees with the map is refused before any record is read.
    const int32_t expectedRecords = static_cast<int32_t>(controlMap.count()) + 2;

    switch (type)
    {
    case kHostTiming:
        if (message->hostInfo == nullptr)
            return false;
        // Copied, so later frames read the effect's own hostInfo and not the message's block.
        hostInfo = *message->hostInfo;
        return true;

    case kMidiEventListMessage:
        // A MIDI event list is accepted without any action here.
        return true;

    case kEditorRequestsMeters:
    {
        EditorUpdateRecord* records = controlMap.records();
        if (records == nullptr || message->recordCount != expectedRecords)
            return false;
        for (uint32_t i = 0; i < controlMap.count(); ++i)
        {
            const ControlDescriptor* descriptor = controlMap.at(static_cast<int32_t>(i));
            // recordIndex was set at registration and is checked against the record count before
            // indexing; a control outside it gets no record.
            if (descriptor == nullptr || descriptor->recordIndex < 0 ||
                descriptor->recordIndex >= expectedRecords)
                continue;
            EditorUpdateRecord& record = records[descriptor->recordIndex];
            // Each record is first marked unchanged, so only meters with a source come back
            // flagged; a user control's record is returned with changed false.
            record.changed = false;
            if (descriptor->kind == MeterControl && descriptor->meterSource != nullptr)
            {
                // The raw meter value goes out, not a normalized one.
                record.value = *descriptor->meterSource;
                record.changed = true;
            }
        }
        // The editor is pointed at the map's own array, not a copy.
        message->recordsOut = records;
        return true;
    }

    case kEditorSendsChanges:
    {
        // The whole message is refused when the map is missing or the count is off, so no control
        // is half applied.
        if (message->recordsIn == nullptr || message->hostInfo == nullptr || !controlMap.exists() ||
            message->recordCount != expectedRecords)
            return false;
        hostInfo = *message->hostInfo;
        const bool immediate = message->immediate;
        const EditorUpdateRecord* records = message->recordsIn;
        const uint32_t count = controlMap.count();
        for (uint32_t i = 0; i < count; ++i)
        {
            // Record i goes to list position i, as build numbered the records; unchanged records
            // are skipped, so an editor can flag only what moved.
            if (records[i].changed)
                setNormalized(static_cast<int32_t>(i), records[i].value, immediate);
        }

        const EditorUpdateRecord& xRecord = records[count];
        const EditorUpdateRecord& yRecord = records[count + 1];
        if (!xRecord.changed && !yRecord.changed)
            return true;
        // Both axes take their rotate flag from the X record.
        joystickX.joystickRotate = joystickY.joystickRotate = xRecord.joystickFlag;
        // Unlike aimJoystickAxis this honours immediate: an immediate move sets the coordinate and
        // rests the smoother on it, and a coordinate that is not a finite number leaves the axis
        // alone.
        const auto moveAxis = [immediate](ControlDescriptor& axis, float coordinate)
        {
            float limited = 0.0f;
            if (limitCoordinate(coordinate, limited))
                moveSmoothable(axis, axis.joystickValue, limited, immediate);
        };
        moveAxis(joystickX, xRecord.joystickCoordinate);
        moveAxis(joystickY, yRecord.joystickCoordinate);
        // Only the X axis's smoothing decides: when X glides, smoothControls reports from the next
        // frame; otherwise the new position is reported now.
        if (!(joystickX.smoothEnabled && !immediate))
            reportJoystick();
        return true;
    }

    default:
        return false;
    }
}

float CPlugIn::getControlValue(int32_t position) const
{
    const ControlDescriptor* descriptor = controlMap.at(position);
    if (descriptor == nullptr)
        return 0.0f;
    // Gives the plain value as float, not a normalized one; a missing variable, a NoValue control
    // or an unknown position gives 0.
    switch (descriptor->valueType)
    {
    case IntValue:
        return descriptor->intVariable ? static_cast<float>(*descriptor->intVariable) : 0.0f;
    case FloatValue:
        return descriptor->floatVariable ? *descriptor->floatVariable : 0.0f;
    case DoubleValue:
        return descriptor->doubleVariable ? static_cast<float>(*descriptor->doubleVariable) : 0.0f;
    case EnumValue:
        return descriptor->enumVariable ? static_cast<float>(*descriptor->enumVariable) : 0.0f;
    default:
        return 0.0f;
    }
}

void CPlugIn::setNormalized(int32_t position, float value, bool immediate)
{
    if (ControlDescriptor* descriptor = controlMap.at(position))
        applyNormalized(*descriptor, value, immediate);
}

void CPlugIn::applyNormalized(ControlDescriptor& descriptor, double value, bool immediate)
{
    // A NaN or infinite value is dropped, leaving the control as it was.
    if (!std::isfinite(value))
        return;
    const float normalized = static_cast<float>(std::clamp(value, 0.0, 1.0));
    // A linear map from 0..1 to the plain range, done in float: with min 20 and max 20000, 0.5
    // gives 10010.
    const float plain =
        (descriptor.maxValue - descriptor.minValue) * normalized + descriptor.minValue;
    // The float arithmetic can overflow for very wide ranges, so the result is checked again.
    if (!std::isfinite(plain))
        return;

    switch (descriptor.valueType)
    {
    case IntValue:
        if (descriptor.intVariable == nullptr)
            return;
        *descriptor.intVariable = toInt(std::floor(static_cast<double>(plain) + 0.5), descriptor);
        // Int controls notify on every call, even when the value is unchanged, unlike enum
        // controls.
        controlChanged(descriptor.controlId);
        return;

    case FloatValue:
        if (descriptor.floatVariable == nullptr)
            return;
        moveSmoothable(descriptor, *descriptor.floatVariable, plain, immediate);
        // Notified even when the change only retargets the smoother; smoothControls notifies again
        // on each frame the variable moves.
        controlChanged(descriptor.controlId);
        return;

    case DoubleValue:
        if (descriptor.doubleVariable == nullptr)
            return;
        moveSmoothable(descriptor, *descriptor.doubleVariable, plain, immediate);
        controlChanged(descriptor.controlId);
        return;

    case EnumValue:
    {
        if (descriptor.enumVariable == nullptr)
            return;
        const uint32_t item = toEnum(std::floor(static_cast<double>(plain) + 0.5), descriptor);
        // An unchanged item is neither written nor notified.
        if (item == *descriptor.enumVariable)
            return;
        *descriptor.enumVariable = item;
        controlChanged(descriptor.controlId);
        return;
    }

    default:
        return;
    }
}

void CPlugIn::setPlain(int32_t position, float plainValue)
{
    ControlDescriptor* descriptor = controlMap.at(position);
    if (descriptor == nullptr || !std::isfinite(plainValue))
        return;
    // An out-of-range value is clamped rather than rejected: 12 on a 0..10 control sets 10.
    const double plain = limitToRange(plainValue, *descriptor);

    switch (descriptor->valueType)
    {
    case IntValue:
        if (descriptor->intVariable == nullptr)
            return;
        *descriptor->intVariable = toInt(std::trunc(plain), *descriptor);
        controlChanged(descriptor->controlId);
        return;

    // setPlain has no immediate form: a smoothing control glides to the value.
    case FloatValue:
        if (descriptor->floatVariable == nullptr)
            return;
        moveSmoothable(*descriptor, *descriptor->floatVariable, plain, false);
        controlChanged(descriptor->controlId);
        return;

    case DoubleValue:
        if (descriptor->doubleVariable == nullptr)
            return;
        moveSmoothable(*descriptor, *descriptor->doubleVariable, plain, false);
        controlChanged(descriptor->controlId);
        return;

    case EnumValue:
    {
        if (descriptor->enumVariable == nullptr)
            return;
        const uint32_t item = toEnum(std::floor(plain + 0.5), *descriptor);
        if (item == *descriptor->enumVariable)
            return;
        *descriptor->enumVariable = item;
        controlChanged(descriptor->controlId);
        return;
    }

    default:
        return;
    }
}

void CPlugIn::setUpdateQueue(int32_t position, IParamUpdateQueue* queue)
{
    ControlDescriptor* descriptor = controlMap.at(position);
    if (descriptor == nullptr)
        return;
    // The pointer is stored even for a control already listed, so binding again only replaces its
    // queue.
    descriptor->updateQueue = queue;

    const auto listed = std::find(queuedControls.begin(), queuedControls.end(), descriptor);
    // Clearing the queue also drops the control from queuedControls, so applyUpdateQueues and
    // controlsSteady stop looking at it.
    if (queue == nullptr)
    {
        if (listed != queuedControls.end())
            queuedControls.erase(listed);
        return;
    }
    if (listed != queuedControls.end())
        return;
    // Keep list order, so queues apply in the order of the controls.
    const auto before = std::find_if(queuedControls.begin(), queuedControls.end(),
                                     [descriptor](const ControlDescriptor* other)
                                     { return other->recordIndex > descriptor->recordIndex; });
    // Inserting before the first control with a larger recordIndex keeps the vector sorted:
    // binding recordIndex 3, then 1, then 2 gives 1, 2, 3.
    queuedControls.insert(before, descriptor);
}

void CPlugIn::applyUpdateQueues()
{
    for (ControlDescriptor* descriptor : queuedControls)
    {
        if (descriptor->updateQueue == nullptr)
            continue;
        double value = 0.0;
        // getNextValue advances each queue by one sample per call, so this runs once per frame;
        // values apply as immediate, so automation bypasses the smoother.
        if (descriptor->updateQueue->getNextValue(value))
            applyNormalized(*descriptor, value, true);
    }
}

void CPlugIn::smoothControls()
{
    for (ControlDescriptor* descriptor : smoothedControls)
    {
        // Entries that no longer qualify, such as one whose smoothEnabled was cleared, are skipped
        // without rebuilding the list.
        if (!hasLiveSmoothedVariable(*descriptor))
            continue;
        ControlDescriptor& d = *descriptor;
        const bool moved = d.valueType == FloatValue
                               ? stepSmoother(d.smoothTarget, d.smoothCoef, d.smoothCoefRest,
                                              d.smoothState, d.smoothLast, *d.floatVariable)
                               : stepSmoother(d.smoothTarget, d.smoothCoefD, d.smoothCoefRestD,
                                              d.smoothStateD, d.smoothLastD, *d.doubleVariable);
        // controlChanged runs once for each frame the variable moves, and not on the frame where
        // it lands on the target.
        if (moved)
            controlChanged(d.controlId);
    }

    // Each axis steps only when it smooths itself: stepping an axis whose
    // smoother was never set up would drag its coordinate to zero.
    const bool stepX = joystickX.smoothEnabled;
    const bool stepY = joystickY.smoothEnabled;
    if (stepX)
        stepJoystickAxis(joystickX);
    if (stepY)
        stepJoystickAxis(joystickY);
    if (stepX || stepY)
        reportJoystick();
}

bool CPlugIn::controlsSteady() const
{
    // Any bound automation queue may change values within a run, so the controls are not steady.
    for (const ControlDescriptor* descriptor : queuedControls)
        if (descriptor->updateQueue != nullptr)
            return false;
    // A smoother is at rest when its next step lands where it is and its
    // variable already holds the target: stepping it then changes nothing.
    for (const ControlDescriptor* descriptor : smoothedControls)
    {
        if (!hasLiveSmoothedVariable(*descriptor))
            continue;
        const ControlDescriptor& d = *descriptor;
        // The next step is predicted with smoothedStep and not taken, so asking changes no state;
        // the double case compares against the float target widened.
        const bool atRest = d.valueType == FloatValue
                                ? smoothedStep(d.smoothTarget, d.smoothCoef, d.smoothCoefRest,
                                               d.smoothState) == d.smoothLast &&
                                      *d.floatVariable == d.smoothTarget
                                : smoothedStep(d.smoothTarget, d.smoothCoefD, d.smoothCoefRestD,
                                               d.smoothStateD) == d.smoothLastD &&
                                      *d.doubleVariable == static_cast<double>(d.smoothTarget);
        if (!atRest)
            return false;
    }
    // A smoothing joystick reports every frame.
    return !joystickX.smoothEnabled && !joystickY.smoothEnabled;
}

bool CPlugIn::processSteadyRun(const float* const*, float* const*, uint32_t, uint32_t, uint32_t)
{
    // The base has no steady-run path and answers false, having processed nothing.
    return false;
}

void CPlugIn::stepJoystickAxis(ControlDescriptor& axis)
{
    // Always single precision, since joystickValue is a float; whether it moved is ignored because
    // smoothControls reports each frame an axis smooths.
    stepSmoother(axis.smoothTarget, axis.smoothCoef, axis.smoothCoefRest, axis.smoothState,
                 axis.smoothLast, axis.joystickValue);
}

void CPlugIn::setJoystickX(float x, bool rotate)
{
    // A smoothing joystick reports from smoothControls.
    if (aimJoystickAxis(joystickX, x, rotate) && !joystickX.smoothEnabled)
        reportJoystick();
}

void CPlugIn::setJoystickY(float y, bool rotate)
{
    if (aimJoystickAxis(joystickY, y, rotate) && !joystickX.smoothEnabled)
        reportJoystick();
}

void CPlugIn::reportJoystick()
{
    // Rotation comes from the X axis only; the six weights are worked out in double and narrowed
    // to float for joystickChanged.
    const JoystickWeights w =
        joystickMix(joystickX.joystickValue, joystickY.joystickValue, joystickX.joystickRotate);
    joystickChanged(static_cast<float>(w.a), static_cast<float>(w.b), static_cast<float>(w.c),
                    static_cast<float>(w.d), static_cast<float>(w.acMix),
                    static_cast<float>(w.bdMix));
}

CPlugIn::JoystickWeights CPlugIn::joystickMix(double x, double y, bool rotate)
{
    constexpr double kRoot2 = 1.41421356;
    JoystickWeights w;

    // The two mix outputs run along the diagonals of the unturned square.
    const double m1 = rotate ? x : (x - y) / kRoot2 / kRoot2;
    const double m2 = rotate ? y : (x + y) / kRoot2 / kRoot2;
    w.acMix = (m1 + 1.0) * 0.5;
    w.bdMix = (m2 + 1.0) * 0.5;

    // Corner coordinates on a 0..254 grid centred on 127.
    double u = rotate ? (x * kRoot2 + y * kRoot2) / kRoot2 : x;
    double v = rotate ? (y * kRoot2 - x * kRoot2) / kRoot2 : y;
    // Scaled by 127, limited to -128..127 and shifted, so coordinate 0 lands on 127 and 1 on 254.
    u = std::max(std::min(u * 127.0, 127.0), -128.0) + 127.0;
    v = std::max(std::min(v * 127.0, 127.0), -128.0) + 127.0;

    // The exact centre is special-cased to four equal weights of 0.25.
    if (u == 127.0 && v == 127.0)
    {
        w.a = w.b = w.c = w.d = 0.25;
        return w;
    }

    // Products of distances from the grid edges, scaled so the weights are in percent: u = 254, v
    // = 127 gives b ≈ 50.01, c ≈ 50.41 and d ≈ 0.20.
    const double b = u * v / 645.0;
    const double c = (255.0 - v) * u / 645.0;
    const double d = (255.0 - u) * (255.0 - v) / 645.0;
    // a is whatever share of 100 the other three leave, and every weight is then clipped to 0..1,
    // so the four need not sum to 1: the example gives a = 0 from -0.006, and a total of about
    // 1.006.
    const double a = (100.0 - b - c - d) / 100.0;
    const auto unit = [](double weight) { return std::max(std::min(weight, 1.0), 0.0); };
    w.a = unit(a);
    w.b = unit(b / 100.0);
    w.c = unit(c / 100.0);
    w.d = unit(d / 100.0);
    return w;
}

void CPlugIn::registerControl(const ControlDefinition& definition)
{
    ControlDescriptor descriptor;
    descriptor.kind = UserControl;
    descriptor.controlId = definition.controlId;
    descriptor.minValue = definition.minValue;
    descriptor.maxValue = definition.maxValue;
    descriptor.valueType = definition.valueType;
    descriptor.logTaper = definition.taper == ControlTaper::Log;
    descriptor.voltOctaveTaper = definition.taper == ControlTaper::VoltOctave;
    descriptor.defaultValue = definition.defaultValue;
    // The definition's strings are only pointed at here; append copies them into the stored
    // descriptor's own buffers, so they need to last only for this call.
    descriptor.units = definition.units;
    descriptor.variableName = definition.variableName;
    descriptor.enumList = definition.enumList;
    descriptor.name = definition.name;
    for (int preset = 0; preset < kPresetCount; ++preset)
        descriptor.presetValues[preset] = definition.presetValues[static_cast<size_t>(preset)];
    // Taken before append, so it equals the control's list position: the first control gets 0.
    descriptor.recordIndex = controlList.count();
    descriptor.smoothEnabled = false;
    descriptor.smoothTimeMs = 100.0f;
    descriptor.midiEnabled = false;
    descriptor.midiStatus = 176;
    descriptor.midiController = 3;
    descriptor.displayPrecision = 2;

    // Int and enum defaults round half up and are limited to the range, so 2.5 gives 3; float and
    // double variables take the default as it is.
    const double rounded = std::floor(static_cast<double>(definition.defaultValue) + 0.5);
    switch (definition.valueType)
    {
    case IntValue:
        descriptor.intVariable = definition.intVariable;
        // Registration writes the default into the effect's variable, so registering resets it.
        if (definition.intVariable != nullptr)
            *definition.intVariable = toInt(rounded, descriptor);
        break;
    case FloatValue:
        descriptor.floatVariable = definition.floatVariable;
        if (definition.floatVariable != nullptr)
            *definition.floatVariable = definition.defaultValue;
        break;
    case DoubleValue:
        descriptor.doubleVariable = definition.doubleVariable;
        if (definition.doubleVariable != nullptr)
            *definition.doubleVariable = definition.defaultValue;
        break;
    case EnumValue:
        descriptor.enumVariable = definition.enumVariable;
        if (definition.enumVariable != nullptr)
            *definition.enumVariable = toEnum(rounded, descriptor);
        break;
    default:
        break;
    }

    controlList.append(descriptor);
}

void CPlugIn::buildControlMap()
{
    controlMap.build(controlList);
    // Both lists hold pointers into the controls and are emptied on a rebuild; reserving the full
    // count means later push_back and insert calls do not allocate.
    queuedControls.clear();
    smoothedControls.clear();
    queuedControls.reserve(controlMap.count());
    smoothedControls.reserve(controlMap.count());
}

void CPlugIn::initJoystickAxes()
{
    // The axes' records follow the registered controls: with 10 controls, X takes record 10 and Y
    // record 11, matching the map's two extra records when this runs after the last
    // registerControl.
    const int32_t count = controlList.count();
    ControlDescriptor* axes[2] = {&joystickX, &joystickY};
    for (int i = 0; i < 2; ++i)
    {
        ControlDescriptor& axis = *axes[i];
        axis.controlId = i == 0 ? kJoystickXControlId : kJoystickYControlId;
        axis.joystickValue = 0.0f;
        // Each axis starts at the centre, rotated and unsmoothed, with zero in every preset.
        axis.joystickRotate = true;
        axis.smoothEnabled = false;
        axis.smoothTimeMs = 100.0f;
        axis.recordIndex = count + i;
        for (double& value : axis.presetValues)
            value = 0.0;
    }
}
