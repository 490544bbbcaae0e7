/*
 * Reads, writes and range-checks the user's settings as JSON. Enumerations travel as names through
 * one table each, shared by both directions, while numbers and booleans go through strict readers
 * that throw on a wrong type. read takes the settings from the "configuration" object and turns
 * any JSON error into defaults and a false result; write produces the same shape. Reading does not
 * limit the values: validate does that, and the caller has to run it.
 */
#include "renderer/common/configuration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace Vexo {

namespace {

using Config = UserConfiguration;

// Pairs of enumerator and JSON name, with the length as a parameter so that the templates below
// can deduce it.
template <typename Enum, std::size_t N>
using EnumTable = std::array<std::pair<Enum, std::string_view>, N>;

// One table per enumeration, in value order; the first entry is the fallback for a
// value without a name and for a name without a value.
constexpr EnumTable<Config::GraphicsAPI, 4> GraphicsAPINames{{
    {Config::GraphicsAPI::D3D12, "D3D12"},
    {Config::GraphicsAPI::Vulkan, "Vulkan"},
    {Config::GraphicsAPI::Metal, "Metal"},
    {Config::GraphicsAPI::Automatic, "Automatic"},
}};
// The names are the stored format: changing one makes existing files that use it fall back to the
// first entry.
constexpr EnumTable<Config::Resolution, 3> ResolutionNames{{
    {Config::Resolution::Original, "Original"},
    {Config::Resolution::WindowIntegerScale, "WindowIntegerScale"},
    {Config::Resolution::Manual, "Manual"},
}};
// An unlisted name such as "MSAA16X" reads as None.
constexpr EnumTable<Config::Antialiasing, 4> AntialiasingNames{{
    {Config::Antialiasing::None, "None"},
    {Config::Antialiasing::MSAA2X, "MSAA2X"},
    {Config::Antialiasing::MSAA4X, "MSAA4X"},
    {Config::Antialiasing::MSAA8X, "MSAA8X"},
}};
constexpr EnumTable<Config::Filtering, 3> FilteringNames{{
    {Config::Filtering::Nearest, "Nearest"},
    {Config::Filtering::Linear, "Linear"},
    {Config::Filtering::AntiAliasedPixelScaling, "AntiAliasedPixelScaling"},
}};
constexpr EnumTable<Config::DivotFilter, 3> DivotFilterNames{{
    {Config::DivotFilter::Auto, "Auto"},
    {Config::DivotFilter::On, "On"},
    {Config::DivotFilter::Off, "Off"},
}};
// Serves both aspectRatio and extAspectRatio, which have the same type.
constexpr EnumTable<Config::AspectRatio, 3> AspectRatioNames{{
    {Config::AspectRatio::Original, "Original"},
    {Config::AspectRatio::Expand, "Expand"},
    {Config::AspectRatio::Manual, "Manual"},
}};
constexpr EnumTable<Config::PresentFillMode, 3> PresentFillModeNames{{
    {Config::PresentFillMode::Pillarbox, "Pillarbox"},
    {Config::PresentFillMode::Crop, "Crop"},
    {Config::PresentFillMode::Stretch, "Stretch"},
}};
constexpr EnumTable<Config::Upscale2D, 3> Upscale2DNames{{
    {Config::Upscale2D::Original, "Original"},
    {Config::Upscale2D::ScaledOnly, "ScaledOnly"},
    {Config::Upscale2D::All, "All"},
}};
constexpr EnumTable<Config::RefreshRate, 3> RefreshRateNames{{
    {Config::RefreshRate::Original, "Original"},
    {Config::RefreshRate::Display, "Display"},
    {Config::RefreshRate::Manual, "Manual"},
}};
// The fallback goes by position, so an unknown name gives Standard here, not Automatic;
// hardwareResolve likewise gives Disabled.
constexpr EnumTable<Config::InternalColorFormat, 3> InternalColorFormatNames{{
    {Config::InternalColorFormat::Standard, "Standard"},
    {Config::InternalColorFormat::High, "High"},
    {Config::InternalColorFormat::Automatic, "Automatic"},
}};
constexpr EnumTable<Config::HardwareResolve, 3> HardwareResolveNames{{
    {Config::HardwareResolve::Disabled, "Disabled"},
    {Config::HardwareResolve::Enabled, "Enabled"},
    {Config::HardwareResolve::Automatic, "Automatic"},
}};

// A linear search over a handful of entries. A value outside the table is written as the first
// name, so a bare number never reaches the file.
template <typename Enum, std::size_t N>
void enumToJson(nlohmann::json& j, Enum value, const EnumTable<Enum, N>& table) {
    for (const auto& [entry, name] : table) {
        if (entry == value) {
            j = name;
            return;
        }
    }
    j = table.front().second;
}

// Never throws: an unknown name, a number or a null all give the first entry. Matching is exact
// and case-sensitive, so "linear" for the filtering reads as Nearest.
template <typename Enum, std::size_t N>
void enumFromJson(const nlohmann::json& j, Enum& value, const EnumTable<Enum, N>& table) {
    if (j.is_string()) {
        const auto& text = j.get_ref<const nlohmann::json::string_t&>();
        for (const auto& [entry, name] : table) {
            if (text == name) {
                value = entry;
                return;
            }
        }
    }
    value = table.front().first;
}

// Throws the library's own type error (302), so that read catches it in the same handler as a
// syntax error.
[[noreturn]] void wrongType(const nlohmann::json& j, const char* expected) {
    throw nlohmann::json::type_error::create(302, std::string("type must be ") + expected + ", but is " + j.type_name(),
                                             &j);
}

// Integers: any JSON number. Integers wrap to 32 bits; floating numbers are truncated
// toward zero and saturate at the 32-bit range (NaN gives 0) rather than overflow.
int32_t readInt32(const nlohmann::json& j) {
    // Tested first because the library's is_number_integer is also true for unsigned values. Going
    // through uint32_t keeps the low 32 bits: 4294967295 becomes -1 and 4294967297 becomes 1.
    if (j.is_number_unsigned()) {
        return static_cast<int32_t>(static_cast<uint32_t>(j.get<uint64_t>()));
    }
    if (j.is_number_integer()) {
        return static_cast<int32_t>(j.get<int64_t>());
    }
    if (j.is_number_float()) {
        // Truncation comes first, then the clamp: -2.7 gives -2, and 3e10 gives 2147483647. A
        // double holds both limits exactly, so the final cast stays in range.
        const double value = std::trunc(j.get<double>());
        // NaN has to be caught here: its comparisons are all false, so the clamp would let it
        // through to a cast with no defined result.
        if (std::isnan(value)) {
            return 0;
        }
        constexpr double low = std::numeric_limits<int32_t>::min();
        constexpr double high = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::clamp(value, low, high));
    }
    wrongType(j, "number");
}

// Whole numbers are accepted too, so 2 reads as 2.0; a numeric string is not.
double readDouble(const nlohmann::json& j) {
    if (!j.is_number()) {
        wrongType(j, "number");
    }
    return j.get<double>();
}

// Only true and false pass; 0 and 1 throw.
bool readBool(const nlohmann::json& j) {
    if (!j.is_boolean()) {
        wrongType(j, "boolean");
    }
    return j.get<bool>();
}

// Compares the underlying values as int32_t, so low and high must be the smallest and largest
// enumerators with no gaps between them.
template <typename Enum>
void clampEnum(Enum& value, Enum low, Enum high) {
    value = static_cast<Enum>(std::clamp(static_cast<int32_t>(value), static_cast<int32_t>(low), static_cast<int32_t>(high)));
}

} // namespace

// Defines the pair of functions the JSON library finds by argument-dependent lookup. They must
// therefore stand in the namespace that holds UserConfiguration, outside the unnamed one.
#define VEXO_ENUM_JSON(Enum, table)                                                                                    \
    void to_json(nlohmann::json& j, UserConfiguration::Enum value) { enumToJson(j, value, table); }                   \
    void from_json(const nlohmann::json& j, UserConfiguration::Enum& value) { enumFromJson(j, value, table); }

// A new enumeration needs a name table, a line here, an entry in both object functions below and a
// clamp in validate.
VEXO_ENUM_JSON(GraphicsAPI, GraphicsAPINames)
VEXO_ENUM_JSON(Resolution, ResolutionNames)
VEXO_ENUM_JSON(Antialiasing, AntialiasingNames)
VEXO_ENUM_JSON(Filtering, FilteringNames)
VEXO_ENUM_JSON(DivotFilter, DivotFilterNames)
VEXO_ENUM_JSON(AspectRatio, AspectRatioNames)
VEXO_ENUM_JSON(PresentFillMode, PresentFillModeNames)
VEXO_ENUM_JSON(Upscale2D, Upscale2DNames)
VEXO_ENUM_JSON(RefreshRate, RefreshRateNames)
VEXO_ENUM_JSON(InternalColorFormat, InternalColorFormatNames)
VEXO_ENUM_JSON(HardwareResolve, HardwareResolveNames)

#undef VEXO_ENUM_JSON

void to_json(nlohmann::json& j, const UserConfiguration& c) {
    // Each key must be spelled as in from_json: a key that differs would be ignored on reading,
    // and the setting would silently return to its default.
    j = nlohmann::json::object();
    j["graphicsAPI"] = c.graphicsAPI;
    j["resolution"] = c.resolution;
    j["displayBuffering"] = c.displayBuffering;
    j["antialiasing"] = c.antialiasing;
    j["resolutionMultiplier"] = c.resolutionMultiplier;
    j["downsampleMultiplier"] = c.downsampleMultiplier;
    j["filtering"] = c.filtering;
    j["divotFilter"] = c.divotFilter;
    j["aspectRatio"] = c.aspectRatio;
    j["aspectTarget"] = c.aspectTarget;
    j["extAspectRatio"] = c.extAspectRatio;
    j["extAspectTarget"] = c.extAspectTarget;
    j["presentFillMode"] = c.presentFillMode;
    j["upscale2D"] = c.upscale2D;
    j["threePointFiltering"] = c.threePointFiltering;
    j["refreshRate"] = c.refreshRate;
    j["refreshRateTarget"] = c.refreshRateTarget;
    j["internalColorFormat"] = c.internalColorFormat;
    j["hardwareResolve"] = c.hardwareResolve;
    j["idleWorkActive"] = c.idleWorkActive;
    j["developerMode"] = c.developerMode;
}

// Fields are gathered in a local object and copied out at the end, so an exception halfway leaves
// the target as it was.
void from_json(const nlohmann::json& j, UserConfiguration& c) {
    if (!j.is_object()) {
        wrongType(j, "object");
    }
    // Missing keys keep the defaults; unknown keys are ignored.
    UserConfiguration result;
    // A key that is present with a null value still reaches the converter: an enumeration then
    // takes its first name, while a number or boolean throws.
    const auto take = [&j](const char* key, auto& field, auto convert) {
        const auto it = j.find(key);
        if (it != j.end()) {
            field = convert(*it);
        }
    };
    // The field is passed only for its type; the returned lambda fills a fresh value through the
    // matching from_json overload.
    const auto asEnum = [](auto& field) {
        return [](const nlohmann::json& value) {
            std::remove_reference_t<decltype(field)> out{};
            from_json(value, out);
            return out;
        };
    };
    take("graphicsAPI", result.graphicsAPI, asEnum(result.graphicsAPI));
    take("resolution", result.resolution, asEnum(result.resolution));
    take("displayBuffering", result.displayBuffering, readInt32);
    take("antialiasing", result.antialiasing, asEnum(result.antialiasing));
    take("resolutionMultiplier", result.resolutionMultiplier, readDouble);
    take("downsampleMultiplier", result.downsampleMultiplier, readInt32);
    take("filtering", result.filtering, asEnum(result.filtering));
    take("divotFilter", result.divotFilter, asEnum(result.divotFilter));
    take("aspectRatio", result.aspectRatio, asEnum(result.aspectRatio));
    take("aspectTarget", result.aspectTarget, readDouble);
    take("extAspectRatio", result.extAspectRatio, asEnum(result.extAspectRatio));
    take("extAspectTarget", result.extAspectTarget, readDouble);
    take("presentFillMode", result.presentFillMode, asEnum(result.presentFillMode));
    take("upscale2D", result.upscale2D, asEnum(result.upscale2D));
    take("threePointFiltering", result.threePointFiltering, readBool);
    take("refreshRate", result.refreshRate, asEnum(result.refreshRate));
    take("refreshRateTarget", result.refreshRateTarget, readInt32);
    take("internalColorFormat", result.internalColorFormat, asEnum(result.internalColorFormat));
    take("hardwareResolve", result.hardwareResolve, asEnum(result.hardwareResolve));
    take("idleWorkActive", result.idleWorkActive, readBool);
    take("developerMode", result.developerMode, readBool);
    c = result;
}

// Forces each limited setting into its range without reporting what changed. It works on the
// stored values whatever the modes are, so refreshRateTarget is limited even when the refresh rate
// is not Manual.
void UserConfiguration::validate() {
    // Keeps the choice as configured for the Metal test at the end, independent of the clamp on
    // the next line.
    const GraphicsAPI configuredAPI = graphicsAPI;
    clampEnum(graphicsAPI, GraphicsAPI::D3D12, GraphicsAPI::Automatic);
    clampEnum(resolution, Resolution::Original, Resolution::Manual);
    // Reduced to a two-way switch: 3 becomes 1, and -2 becomes 0.
    displayBuffering = displayBuffering > 0 ? 1 : 0;
    clampEnum(antialiasing, Antialiasing::None, Antialiasing::MSAA8X);
    clampEnum(extAspectRatio, AspectRatio::Original, AspectRatio::Manual);
    clampEnum(presentFillMode, PresentFillMode::Pillarbox, PresentFillMode::Stretch);
    clampEnum(upscale2D, Upscale2D::Original, Upscale2D::All);
    // Zero is allowed for this multiplier, whereas the downsampling one starts at 1: 50 becomes 32
    // in both, but 0 becomes 1 only there.
    resolutionMultiplier = std::clamp(resolutionMultiplier, 0.0, 32.0);
    downsampleMultiplier = std::clamp(downsampleMultiplier, 1, 32);
    clampEnum(filtering, Filtering::Nearest, Filtering::AntiAliasedPixelScaling);
    clampEnum(divotFilter, DivotFilter::Auto, DivotFilter::Off);
    clampEnum(aspectRatio, AspectRatio::Original, AspectRatio::Manual);
    for (double* target : {&aspectTarget, &extAspectTarget}) {
        *target = std::clamp(*target, MinAspectTarget, MaxAspectTarget);
    }
    clampEnum(refreshRate, RefreshRate::Original, RefreshRate::Manual);
    // A target of 5 becomes 10 and one of 5000 becomes 1000.
    refreshRateTarget = std::clamp(refreshRateTarget, 10, 1000);
    clampEnum(internalColorFormat, InternalColorFormat::Standard, InternalColorFormat::Automatic);
    clampEnum(hardwareResolve, HardwareResolve::Disabled, HardwareResolve::Automatic);
    // Metal lies inside the clamped range and would survive it, so it is replaced here;
    // resolveGraphicsAPI then turns Automatic into Vulkan.
    if (configuredAPI == GraphicsAPI::Metal) {
        graphicsAPI = GraphicsAPI::Automatic;
    }
}

// None, and any value without a case, means one sample per pixel.
int32_t UserConfiguration::antialiasingSampleCount(Antialiasing antialiasing) {
    switch (antialiasing) {
    case Antialiasing::MSAA2X:
        return 2;
    case Antialiasing::MSAA4X:
        return 4;
    case Antialiasing::MSAA8X:
        return 8;
    default:
        return 1;
    }
}

// Automatic counts as supported as well, although it names no concrete API; resolveGraphicsAPI
// supplies that.
bool UserConfiguration::isGraphicsAPISupported(GraphicsAPI api) {
    return api != GraphicsAPI::Metal;
}

// An explicit choice is returned unchanged, Metal included, so validate should have run before.
UserConfiguration::GraphicsAPI UserConfiguration::resolveGraphicsAPI(GraphicsAPI api) {
    // Direct3D 12 runs here only through a translation layer and without a DXIL compiler,
    // so it has no shaders: the automatic choice is Vulkan, with nothing tried first.
    return api == GraphicsAPI::Automatic ? GraphicsAPI::Vulkan : api;
}

// Always leaves a complete configuration. A document without the "configuration" key gives
// defaults and still counts as success; an empty stream or a wrongly typed number gives defaults
// and false.
bool UserConfiguration::read(std::istream& stream) {
    try {
        nlohmann::json root;
        stream >> root; // stream mode: text after the first value stays unread
        if (!root.is_object()) {
            wrongType(root, "object");
        }
        const auto it = root.find("configuration");
        *this = it != root.end() ? it->get<UserConfiguration>() : UserConfiguration{};
    } catch (const nlohmann::json::exception& error) {
        // One bad value discards the whole document, not just its own setting, so the result is
        // never a mixture of read and default values after an error.
        platform::log_line(platform::LogChannel::runtime, "JSON parsing error: %s", error.what());
        *this = UserConfiguration{};
        return false;
    }
    // Reaching the end of the input is no failure; only a broken stream is, and then the values
    // already parsed stay in place.
    return !stream.bad();
}

// The document is built from nothing but these settings, so other top-level keys of an existing
// file are not carried over.
bool UserConfiguration::write(std::ostream& stream) const {
    nlohmann::json root = nlohmann::json::object();
    root["configuration"] = *this;
    stream << root.dump(4) << '\n';
    // Flushed before the check, since an error in writing buffered text would otherwise show up
    // only after the result was returned.
    stream.flush();
    return !stream.bad();
}

} // namespace Vexo
