/*
 * Samples a stadium-shaped course into centre-line points, joins these into segments and sections,
 * and repeats them for races of several laps. The teleport zone, volumes and course placement
 * derive from the same CourseDescription, so they move with the course when it changes. Separate
 * serialisers write these structures as big-endian chunk data, and the file functions wrap that
 * data under the asset type. List counts come from the lists themselves; files with other contents
 * are made by passing chunks directly.
 */
#include "synthetic_rom/track_files.h"

#include <cmath>
#include <numbers>

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::track {

namespace {

void append_float(std::vector<uint8_t>& out, float value) {
    append_be32(out, std::bit_cast<uint32_t>(value));
}

void append_vec3(std::vector<uint8_t>& out, Vec3 v) {
    append_float(out, v.x);
    append_float(out, v.y);
    append_float(out, v.z);
}

Vec3 on_circle(Vec3 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

// Sums the lengths of the segments before `segment`, leaving out that segment itself, so 0 gives
// 0. `segment` must not exceed the number of segments.
float distance_before(const TrackLayout& layout, uint32_t segment) {
    float distance = 0.0f;
    for (uint32_t k = 0; k < segment; ++k) {
        distance += layout.segments[k].length;
    }
    return distance;
}

} // namespace

CourseDescription synthetic_course() {
    // Inside the terrain's 300 x 300 units: x from 30 to 270, y from 70 to 230.
    return {{150.0f, 150.0f, 0.0f}, 80.0f, 80.0f, 4, 8, 16.0f};
}

// Each of the four loops stops short of its piece's end point, because the next piece starts
// there; the last bend ends at the first point. A repeated point would give course_track a segment
// of length zero to divide by. The synthetic course gives 4 + 8 + 4 + 8 = 24 points, starting at
// (110, 70).
std::vector<Vec3> course_points(const CourseDescription& course) {
    const Vec3 c = course.centre;
    const float half = course.straight / 2.0f;
    const Vec3 right_centre = {c.x + half, c.y, c.z};
    const Vec3 left_centre = {c.x - half, c.y, c.z};
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vec3> points;
    for (uint32_t k = 0; k < course.straight_segments; ++k) {
        points.push_back(
            {c.x - half + course.straight * static_cast<float>(k) / static_cast<float>(course.straight_segments),
             c.y - course.radius, c.z});
    }
    // Starts at the bottom of the right half circle, angle -pi/2, which is (190, 70) for the
    // synthetic course, and turns half a circle towards the top.
    for (uint32_t k = 0; k < course.bend_segments; ++k) {
        points.push_back(on_circle(right_centre, course.radius,
                                   -pi / 2.0f + pi * static_cast<float>(k) / static_cast<float>(course.bend_segments)));
    }
    for (uint32_t k = 0; k < course.straight_segments; ++k) {
        points.push_back(
            {c.x + half - course.straight * static_cast<float>(k) / static_cast<float>(course.straight_segments),
             c.y + course.radius, c.z});
    }
    for (uint32_t k = 0; k < course.bend_segments; ++k) {
        points.push_back(on_circle(left_centre, course.radius,
                                   pi / 2.0f + pi * static_cast<float>(k) / static_cast<float>(course.bend_segments)));
    }
    return points;
}

TrackLayout course_track(const CourseDescription& course) {
    const std::vector<Vec3> points = course_points(course);
    TrackLayout layout;
    for (size_t k = 0; k < points.size(); ++k) {
        const Vec3 p = points[k];
        // The modulo joins the last point to the first and closes the lap.
        const Vec3 q = points[(k + 1) % points.size()];
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const float dz = q.z - p.z;
        // Lengths are chords, not arcs: a synthetic bend segment is about 31.2 units long, against
        // 31.4 along the circle.
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const Vec3 forward = {dx / length, dy / length, dz / length};
        // Up is fixed at +z and side has no z part, so the three directions are perpendicular unit
        // vectors only while the course is level, as course_points makes it. Forward (1, 0, 0)
        // gives side (0, -1, 0).
        layout.segments.push_back(
            {{0.0f, 0.0f, 1.0f}, p, forward, {forward.y, -forward.x, 0.0f}, length, course.width});
    }
    uint32_t first = 0;
    // The counts must follow the order in which course_points emits its pieces, since each section
    // is only a range of segment indices.
    for (const uint32_t count :
         {course.straight_segments, course.bend_segments, course.straight_segments, course.bend_segments}) {
        layout.sections.push_back({first, count});
        first += count;
    }
    return layout;
}

TrackLayout course_race_track(const CourseDescription& course, uint32_t laps) {
    const TrackLayout lap = course_track(course);
    TrackLayout layout;
    for (uint32_t k = 0; k < laps; ++k) {
        const uint32_t first = static_cast<uint32_t>(layout.segments.size());
        layout.segments.insert(layout.segments.end(), lap.segments.begin(), lap.segments.end());
        for (const Section& section : lap.sections) {
            // Section starts are indices into the whole layout, so each lap shifts them by the
            // segments already laid: the first bend of the second synthetic lap starts at 24 + 4 =
            // 28.
            layout.sections.push_back({first + section.first_segment, section.segment_count});
        }
    }
    // Taken before the run-on is appended, so that its section starts at its own first segment.
    // The straight and bend share one section here, unlike in a lap; three synthetic laps give 84
    // segments and 13 sections.
    const uint32_t run_on_start = static_cast<uint32_t>(layout.segments.size());
    const uint32_t run_on = course.straight_segments + course.bend_segments;
    layout.segments.insert(layout.segments.end(), lap.segments.begin(), lap.segments.begin() + run_on);
    layout.sections.push_back({run_on_start, run_on});
    return layout;
}

TrackLayout course_run_on_track(const CourseDescription& course) {
    return course_race_track(course, 1);
}

TeleportZone course_teleport_zone(const CourseDescription& course) {
    // Cars that cut across the infield from the end of the bottom straight land at the
    // start of the top straight, while their positions still lie on the bend.
    const TrackLayout layout = course_track(course);
    const uint32_t bend_start = course.straight_segments;
    const uint32_t top_start = bend_start + course.bend_segments;
    const Vec3 landing = layout.segments[top_start].point;
    // The distance window runs from one unit before the bend to one unit before its end, and the
    // target is the end itself, so the target lies outside the window. For the synthetic course
    // that is about 79 to 328.7 with target 329.7, in a square reaching 8 units each way from
    // (190, 230).
    return {landing.x,
            landing.y,
            course.width / 2.0f,
            distance_before(layout, bend_start) - 1.0f,
            distance_before(layout, top_start) - 1.0f,
            distance_before(layout, top_start)};
}

// A 4-byte count, then 14 floats or 56 bytes per segment.
std::vector<uint8_t> segments_chunk(const std::vector<Segment>& segments) {
    std::vector<uint8_t> out;
    append_be32(out, static_cast<uint32_t>(segments.size()));
    for (const Segment& s : segments) {
        append_vec3(out, s.up);
        append_vec3(out, s.point);
        append_vec3(out, s.forward);
        append_vec3(out, s.side);
        append_float(out, s.length);
        append_float(out, s.width);
    }
    return out;
}

std::vector<uint8_t> sections_chunk(const std::vector<Section>& sections) {
    std::vector<uint8_t> out;
    append_be32(out, static_cast<uint32_t>(sections.size()));
    for (const Section& s : sections) {
        append_be32(out, s.first_segment);
        append_be32(out, s.segment_count);
    }
    return out;
}

std::vector<uint8_t> track_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(track_asset_type, chunks);
}

std::vector<uint8_t> track_file(const TrackLayout& layout, bool packed_segments) {
    // Only the segments chunk follows `packed_segments`; the 'INFO' bytes are fixed and do not
    // depend on the layout.
    return track_file({{sections_tag, sections_chunk(layout.sections), false},
                       {four_cc("INFO"), {0, 1, 2, 3}, false},
                       {segments_tag, segments_chunk(layout.segments), packed_segments}});
}

// A volume takes 20 bytes plus 28 per plane, so one without planes still has its centre and
// radius.
std::vector<uint8_t> volumes_chunk(const std::vector<Volume>& volumes) {
    std::vector<uint8_t> out;
    append_be32(out, static_cast<uint32_t>(volumes.size()));
    for (const Volume& v : volumes) {
        append_be32(out, static_cast<uint32_t>(v.planes.size()));
        for (const VolumePlane& p : v.planes) {
            append_vec3(out, p.normal);
            for (const float e : p.extra) {
                append_float(out, e);
            }
            append_float(out, p.d);
        }
        append_vec3(out, v.centre);
        append_float(out, v.radius);
    }
    return out;
}

std::vector<uint8_t> volume_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(volume_asset_type, chunks);
}

std::vector<Volume> course_volumes(const CourseDescription& course) {
    const Vec3 start = course_points(course).front();
    // The full track width serves as half the cube's side, so the box reaches 16 units each way
    // from the synthetic start.
    const float half = course.width;
    Volume box;
    // Inside where n . p + d <= 0: six faces of a cube of side 2 half around the start.
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        const float at = n.x * start.x + n.y * start.y + n.z * start.z;
        // For the +x face at start x 110, d is -(110 + 16) = -126, so inside means x <= 126; the
        // -x face gets d = 94, so x >= 94. The extra values are the same on every plane.
        box.planes.push_back({n, {0.25f, -0.5f, 0.75f}, -(at + half)});
    }
    box.centre = start;
    // Twice the half side exceeds the distance to a corner, about 1.73 times it, so the sphere
    // encloses the whole box.
    box.radius = half * 2.0f;
    Volume sphere;
    sphere.centre = course.centre;
    sphere.radius = course.radius / 4.0f;
    return {box, sphere};
}

// Each list is preceded by a one-byte count, so a list of more than 255 entries would have its
// count wrap. The constant bytes fill places that have no field in Placement.
std::vector<uint8_t> placement_bytes(const Placement& placement) {
    std::vector<uint8_t> out;
    out.push_back(placement.version);
    out.push_back(static_cast<uint8_t>(placement.lights.size()));
    for (const PlacementLight& l : placement.lights) {
        append_vec3(out, l.position);
        // `second` goes out before `first`; swapping them would exchange the two vectors in the
        // file.
        append_vec3(out, l.second);
        append_vec3(out, l.first);
        append_float(out, l.radius);
        out.insert(out.end(), {l.kind, 0xAA, 0xBB, 0xCC});
    }
    out.push_back(static_cast<uint8_t>(placement.props.size()));
    for (const PlacementProp& p : placement.props) {
        out.insert(out.end(), {0x5A, p.kind, 1, 2, 3, 4, 5, 6});
        append_vec3(out, p.position);
        append_float(out, p.rotation_z);
        append_float(out, p.rotation_x);
        // A fixed float stands between the rotations and the scale; it keeps a prop at 44 bytes.
        append_float(out, 99.0f);
        append_vec3(out, p.scale);
    }
    for (const std::vector<Vec3>* list : {&placement.first_points, &placement.second_points}) {
        out.push_back(static_cast<uint8_t>(list->size()));
        for (const Vec3 point : *list) {
            out.insert(out.end(), {0xDE, 0xAD, 0xBE, 0xEF});
            append_vec3(out, point);
        }
    }
    return out;
}

std::vector<uint8_t> placement_file(const Placement& placement) {
    std::vector<uint8_t> bytes = placement_bytes(placement);
    // The version and four counts make 5 bytes while every entry is 44 or 16, so the size is odd
    // and the zero is added each time: the course placement grows from 169 to 170 bytes.
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0); // chunks are kept even; the reader stops at its counts
    }
    return write_chunk_file(placement_asset_type, {{four_cc("COMM"), bytes, false}});
}

Placement course_placement(const CourseDescription& course) {
    const Vec3 c = course.centre;
    Placement placement;
    // Initialisers follow member order, so a light's second vector is `second` and its third is
    // `first`; in the prop, 0.75 is rotation_z and -0.25 is rotation_x.
    placement.lights = {{{c.x, c.y, 40.0f}, {1.0f, 0.5f, 0.25f}, {0.0f, 0.0f, -1.0f}, 120.0f, 2},
                        {{c.x - 60.0f, c.y, 25.0f}, {0.5f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f}, 45.5f, 7}};
    placement.props = {{3, {c.x + 10.0f, c.y - 5.0f, 0.0f}, 0.75f, -0.25f, {2.0f, 3.0f, 0.5f}}};
    placement.first_points = {{c.x, c.y - course.radius, 1.0f}};
    placement.second_points = {{c.x, c.y + course.radius, 2.0f}};
    return placement;
}

Placement arena_placement() {
    // Where the arena scene's first start slot puts the first car.
    const Vec3 start = arena_first_start;
    Placement placement;
    placement.first_points = {{start.x + 400.0f, start.y + 400.0f, start.z}};
    // The quarter-unit offsets keep the three points distinct yet close to the start.
    placement.second_points = {
        {start.x, start.y, start.z}, {start.x + 0.25f, start.y, start.z}, {start.x, start.y + 0.25f, start.z}};
    return placement;
}

std::string placement_file_name() {
    return std::string("places/") + course_tag + ".plc";
}

} // namespace synthetic_rom::track
