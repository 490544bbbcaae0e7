#!/usr/bin/env python3
"""Cases of the float-cast check, each on a small source tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_float_casts.py")


class CheckTree(unittest.TestCase):
    def findings(self, files):
        status, lines = run_check_on_tree(CHECK, files)
        self.assertEqual(status, 1 if lines else 0, lines)
        return [line.split(" converts ")[0] for line in lines]

    def test_each_cast_of_a_float_is_named_by_file_line_and_cast(self):
        found = self.findings({
            "game/kit/record.h": """
                struct Record {
                    float f32(unsigned offset) const;
                    unsigned u32(unsigned offset) const;
                };
                struct Result {
                    unsigned v0;
                    float f0;
                };
                """,
            "game/engine/audio/levels.cpp": """
                struct Vec3 {
                    float x, y, z;
                };
                double ratio(int a);
                int rate(const Record& r, float scale, Vec3 at, Result call) {
                    const auto half = scale * 0.5f;
                    const auto pick = [&](int k) { return r.f32(4 * k); };
                    int a = static_cast<int32_t>(r.f32(8));
                    a += static_cast<uint16_t>(r.u32(0) * 1.5);
                    a += static_cast<int>(half) + (int)scale + int32_t(at.y * 2);
                    a += static_cast<int64_t>(ratio(a) / 3) + static_cast<int>(pick(2));
                    a += static_cast<int32_t>(call.f0) + static_cast<int16_t>(a > 0 ? scale : 0x1p4f);
                    return static_cast<unsigned>(-std::floor(static_cast<float>(a)));
                }
                """,
        })
        self.assertEqual(found, [
            "game/engine/audio/levels.cpp:9: static_cast<int32_t>(r.f32(8))",
            "game/engine/audio/levels.cpp:10: static_cast<uint16_t>(r.u32(0) * 1.5)",
            "game/engine/audio/levels.cpp:11: static_cast<int>(half)",
            "game/engine/audio/levels.cpp:11: (int)scale",
            "game/engine/audio/levels.cpp:11: int32_t(at.y * 2)",
            "game/engine/audio/levels.cpp:12: static_cast<int64_t>(ratio(a) / 3)",
            "game/engine/audio/levels.cpp:12: static_cast<int>(pick(2))",
            "game/engine/audio/levels.cpp:13: static_cast<int32_t>(call.f0)",
            "game/engine/audio/levels.cpp:13: static_cast<int16_t>(a > 0 ? scale : 0x1p4f)",
            "game/engine/audio/levels.cpp:14: static_cast<unsigned>(-std::floor(static_cast<float>(a)))",
        ])

    def test_integer_casts_truncated_words_comments_and_code_outside_the_game_pass(self):
        found = self.findings({
            "game/engine/render_core/console_float.h": """
                int truncate_to_word(float value);
                """,
            "game/engine/math/angles.cpp": """
                // static_cast<int32_t>(1.5f) in a comment, and in a string:
                const char* note = "static_cast<int32_t>(2.5f)";
                int spread(float x, unsigned w, int* list) {
                    int n = static_cast<int32_t>(truncate_to_word(x * 4.0f));
                    n += static_cast<int>(x < 1.0f) + static_cast<uint8_t>(w & 0xFF) + static_cast<int>(sizeof(float));
                    n += static_cast<int16_t>(w * 3 + 1) + static_cast<int>(list[2]) + int32_t(w);
                    const auto each = [](uint32_t) { return 0; };
                    float scale = 2.0f;
                    {
                        int scale = 3;
                        n += static_cast<int>(scale);
                    }
                    return n + static_cast<int>(std::lround(x)) + static_cast<int>(unknown_call(x));
                }
                """,
            "renderer/shaders/rounding.cpp": "int r(float x) { return static_cast<int>(x); }\n",
        })
        self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main()
