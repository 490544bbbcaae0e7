#pragma once
// The synthetic image's track: a closed course over the synthetic terrain, described as
// a stadium (two straights joined by two half circles) and sampled into the segments
// and sections of a track data file ('QZTT' id 0, its segments packed, holds a race's three
// laps end to end); a teleport zone that makes a short cut count as a fixed distance; a
// volume list ('QZVL' id 0, a box around the start line); and the placement file of the
// course's scene, a raw asset ('QZRW' id 1) read by name. The builders also write files
// of any contents, so tests can make ones that lie.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/four_cc.h"

namespace synthetic_rom::track {

constexpr uint32_t track_asset_type = four_cc("QZTT");
constexpr uint32_t volume_asset_type = four_cc("QZVL");
constexpr uint32_t placement_asset_type = four_cc("QZRW");
constexpr uint32_t segments_tag = four_cc("PNTS");
constexpr uint32_t sections_tag = four_cc("LNKS");
constexpr uint32_t volumes_tag = four_cc("VOBJ");
/// The course raced through the program: three laps, as many as the track set-ups race.
constexpr uint32_t synthetic_track_id = 0;
constexpr uint32_t synthetic_track_laps = 3;
constexpr uint32_t run_on_track_id = 1;
constexpr uint32_t synthetic_volumes_id = 0;
constexpr uint32_t placement_id = 1;
/// The scene's track tag, which names the placement file.
constexpr char course_tag[] = "stad";

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Segment {
    Vec3 up, point, forward, side;
    float length = 0.0f;
    float width = 0.0f;
};

struct Section {
    uint32_t first_segment = 0;
    uint32_t segment_count = 0;
};

struct TrackLayout {
    std::vector<Segment> segments;
    std::vector<Section> sections;
};

/// The course: its bottom straight runs along +x from the start line at
/// (centre.x - straight / 2, centre.y - radius); the bends turn anticlockwise.
struct CourseDescription {
    Vec3 centre;
    float straight = 0.0f;
    float radius = 0.0f;
    uint32_t straight_segments = 0;
    uint32_t bend_segments = 0;
    float width = 0.0f;
};

CourseDescription synthetic_course();

/// The centre-line points in course order, the first once (the course closes on it).
std::vector<Vec3> course_points(const CourseDescription& course);
/// The sampled track: one section per straight and per bend, in course order. Each
/// segment goes from its point to the next (the last back to the first), its side
/// the forward direction turned to the right.
TrackLayout course_track(const CourseDescription& course);
/// `laps` laps of `course_track` laid end to end, then its first straight and bend once
/// more: the data of a circuit raced over several laps, whose distance goes on growing
/// past the line, so that the race distance counts the laps, and a car near the last
/// line still finds track ahead of it. Each lap is a copy of the first, section by section.
TrackLayout course_race_track(const CourseDescription& course, uint32_t laps);
/// The lap and its run-on only: a race a lap long, which can end on the line.
TrackLayout course_run_on_track(const CourseDescription& course);

/// A short cut across the course: a square on the second bend that, inside its distance
/// window, counts as the distance at the bend's end.
struct TeleportZone {
    float x = 0.0f, y = 0.0f, half_size = 0.0f;
    float min_distance = 0.0f, max_distance = 0.0f, target_distance = 0.0f;
};
TeleportZone course_teleport_zone(const CourseDescription& course);

std::vector<uint8_t> segments_chunk(const std::vector<Segment>& segments);
std::vector<uint8_t> sections_chunk(const std::vector<Section>& sections);
/// A track data file of the given chunks, or of a layout (its 'PNTS' chunk packed when asked).
std::vector<uint8_t> track_file(const std::vector<Chunk>& chunks);
std::vector<uint8_t> track_file(const TrackLayout& layout, bool packed_segments);

struct VolumePlane {
    Vec3 normal;
    std::array<float, 3> extra{};
    float d = 0.0f;
};

struct Volume {
    std::vector<VolumePlane> planes;
    Vec3 centre;
    float radius = 0.0f;
};

std::vector<uint8_t> volumes_chunk(const std::vector<Volume>& volumes);
std::vector<uint8_t> volume_file(const std::vector<Chunk>& chunks);
/// The course's volumes: a box around the start line, and a sphere with no planes.
std::vector<Volume> course_volumes(const CourseDescription& course);

struct PlacementLight {
    Vec3 position, second, first;
    float radius = 0.0f;
    uint8_t kind = 0;
};

struct PlacementProp {
    uint8_t kind = 0;
    Vec3 position;
    float rotation_z = 0.0f, rotation_x = 0.0f;
    Vec3 scale;
};

struct Placement {
    uint8_t version = 3;
    std::vector<PlacementLight> lights;
    std::vector<PlacementProp> props;
    std::vector<Vec3> first_points;  // the battle module's list 1
    std::vector<Vec3> second_points; // its list 0
};

/// The file's bytes as the placement reader reads them.
std::vector<uint8_t> placement_bytes(const Placement& placement);
/// The raw asset that holds them.
std::vector<uint8_t> placement_file(const Placement& placement);
Placement course_placement(const CourseDescription& course);
/// The first arena's placement file ("places/mp01.plc", raw data asset 3): no lights or props,
/// three letter points (the battle module's list 0) where the arena scene's first start slot
/// puts the first car, so that it takes the letters that appear without moving, and one box
/// point far off.
constexpr uint32_t arena_placement_id = 3;
/// The arena scene's (scene 17's) first start slot, as the scene module's data has it.
inline constexpr Vec3 arena_first_start{35.0f, 40.0f, 0.0f};
Placement arena_placement();
/// The name the track data module gives the course's placement file.
std::string placement_file_name();

} // namespace synthetic_rom::track
