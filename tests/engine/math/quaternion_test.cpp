#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/scalar.h"
#include "tests/support/expect_near.h"

namespace eng {
namespace {

using eng::test::ExpectNear;

// Same orientation (q and -q are the same rotation).
void ExpectSameRotation(Quaternion a, Quaternion b, float tolDeg = 1e-3f) {
  EXPECT_LT(Quaternion::Angle(a, b), tolDeg);
}

// Angles compared modulo 360 (359.9999 and 0 count as equal).
void ExpectAngleNear(float a, float b, float tol) {
  EXPECT_NEAR(math::AngleDifference(a, b), 0.0f, tol) << a << " vs " << b;
}

float Length(Quaternion q) {
  return std::sqrt(Quaternion::Dot(q, q));
}

TEST(QuaternionSigns, PositiveAnglesFollowTheWorldConventions) {
  // Up axis turns the nose right.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  // Right axis lowers the nose.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  // Forward axis raises the right wing.
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
  // AboutAxis agrees with Euler on each axis.
  ExpectSameRotation(Quaternion::AboutAxis(30, Vector3::Up()), Quaternion::Euler(0, 30, 0));
  ExpectSameRotation(Quaternion::AboutAxis(30, {2, 0, 0}), Quaternion::Euler(30, 0, 0));
  ExpectSameRotation(Quaternion::AboutAxis(30, Vector3::Forward()), Quaternion::Euler(0, 0, 30));
}

TEST(QuaternionSigns, ForwardOfEulerMatchesClosedForm) {
  const float table[][3] = {{10, 20, 30}, {-45, 100, 5}, {80, -170, 90}, {300, 45, 200}};
  for (const auto& e : table) {
    const float x = e[0] * math::kDegToRad, y = e[1] * math::kDegToRad;
    ExpectNear(Quaternion::Euler(e[0], e[1], e[2]) * Vector3::Forward(),
               {std::sin(y) * std::cos(x), -std::sin(x), std::cos(y) * std::cos(x)});
  }
}

TEST(QuaternionSigns, EulerOrderIsZThenXThenYAboutFixedAxes) {
  const Quaternion q = Quaternion::Euler(25, 40, 65);
  const Quaternion composed = Quaternion::AboutAxis(40, Vector3::Up()) *
                              Quaternion::AboutAxis(25, Vector3::Right()) *
                              Quaternion::AboutAxis(65, Vector3::Forward());
  ExpectSameRotation(q, composed);
  const Vector3 v{0.3f, -1.2f, 2.0f};
  ExpectNear(q * v, Quaternion::Euler(0, 40, 0) *
                        (Quaternion::Euler(25, 0, 0) * (Quaternion::Euler(0, 0, 65) * v)));
}

TEST(QuaternionEuler, ReadBackTable) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 135, 270}, {45, 135, 270}},
      {{89, 1, 1}, {89, 1, 1}},
      {{-89, 359, 359}, {271, 359, 359}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -360, 720}, {0, 0, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{0, 0, 180}, {0, 0, 180}},
      {{0, -1e-5f, 0}, {0, 359.99999f, 0}},
      // Past the vertical the read-back flips heading and roll by half a turn:
      // pitching 100 degrees up from level.
      {{-100, 0, 0}, {280, 180, 180}},
      {{100, 0, 0}, {80, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
      {{120, 30, 40}, {60, 210, 220}},
      // Respawn orientation (0, yaw, 0) reads back as given.
      {{0, 275.5f, 0}, {0, 275.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vector3 e = Quaternion::Euler(c.in).ToEuler();
    ExpectAngleNear(e.x, c.out.x, 1e-3f);
    ExpectAngleNear(e.y, c.out.y, 1e-3f);
    ExpectAngleNear(e.z, c.out.z, 1e-3f);
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // The read-back is the same orientation.
    ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
  }
}

TEST(QuaternionEuler, NearlyFullTurnsReadAsZeroNotAsThreeSixty) {
  // A rotation by a hair below 0 in every angle must come back as 0, not 359.99999.
  const Vector3 e = Quaternion::Euler(-1e-7f, -1e-7f, -1e-7f).ToEuler();
  EXPECT_EQ(e.x, 0.0f);
  EXPECT_EQ(e.y, 0.0f);
  EXPECT_EQ(e.z, 0.0f);
  EXPECT_EQ(Quaternion::Identity().ToEuler(), Vector3::Zero());
}

TEST(QuaternionEuler, GimbalPointPutsTheWholeTurnIntoY) {
  struct Case {
    Vector3 in;
    float x, y;
  };
  // At x = 90 the turns about forward and up act on one axis with opposite signs
  // (y - z); at x = 270 they add up (y + z).
  const Case cases[] = {
      {{90, 0, 0}, 90, 0},       {{90, 30, 0}, 90, 30},   {{90, 30, 10}, 90, 20},
      {{90, 0, 45}, 90, 315},    {{270, 0, 0}, 270, 0},   {{270, 30, 10}, 270, 40},
      {{-90, 200, 0}, 270, 200}, {{270, 0, 90}, 270, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.ToEuler();
    ExpectAngleNear(e.x, c.x, 1e-3f);
    ExpectAngleNear(e.y, c.y, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);
    ExpectSameRotation(Quaternion::Euler(e), q);
  }
}

TEST(QuaternionEuler, RandomRoundTripsKeepTheOrientation) {
  // Deterministic sweep over the sphere, including angles near the gimbal point.
  for (int i = 0; i < 500; ++i) {
    const Vector3 in{std::fmod(i * 37.3f, 360.0f) - 180.0f, std::fmod(i * 91.7f, 720.0f) - 360.0f,
                     std::fmod(i * 53.9f, 360.0f)};
    const Quaternion q = Quaternion::Euler(in);
    const Vector3 e = q.ToEuler();
    ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
    ExpectSameRotation(Quaternion::Euler(e), q, 2e-3f);
  }
  for (float x : {89.9f, 89.99f, 89.999f, 89.9999f, 90.0001f, 270.001f, -89.9999f}) {
    const Quaternion q = Quaternion::Euler(x, 33, 12);
    ExpectSameRotation(Quaternion::Euler(q.ToEuler()), q, 2e-3f);
  }
}

// The heading alone, and pitch with heading, are those of the whole
// conversion, bit for bit: over the sphere, at and next to the gimbal points,
// unnormalised and zero.
TEST(QuaternionEuler, PartialConversionsMatchTheWholeConversion) {
  std::vector<Quaternion> qs = {Quaternion::Identity(), Quaternion{0, 0, 0, 0},
                                Quaternion{0.1f, -2, 3, 0.5f}, Quaternion{0, 0, 0, -1}};
  for (int i = 0; i < 500; ++i) {
    qs.push_back(Quaternion::Euler(std::fmod(i * 37.3f, 360.0f) - 180.0f,
                                   std::fmod(i * 91.7f, 720.0f) - 360.0f,
                                   std::fmod(i * 53.9f, 360.0f)));
  }
  for (float x : {90.0f, 270.0f, -90.0f, 89.9999f, 90.0001f, 270.001f, -89.9999f}) {
    for (float y : {0.0f, 33.0f, 200.0f, -1e-7f}) qs.push_back(Quaternion::Euler(x, y, 12));
  }
  for (const Quaternion& q : qs) {
    SCOPED_TRACE(::testing::Message() << q.x << "," << q.y << "," << q.z << "," << q.w);
    const Vector3 whole = q.ToEuler();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(q.ToEulerY()), std::bit_cast<std::uint32_t>(whole.y));
    const Vector3 noRoll = q.ToEulerXY();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(noRoll.x), std::bit_cast<std::uint32_t>(whole.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(noRoll.y), std::bit_cast<std::uint32_t>(whole.y));
    EXPECT_EQ(noRoll.z, 0.0f);
  }
}

// The conversion to Euler angles as the library computes it, step by step in
// double (normalise, matrix, hypot, atan2, degrees, wrap): what ToEuler must
// give bit for bit, however it gets there.
Vector3 LibraryEuler(Quaternion q) {
  double x = q.x, y = q.y, z = q.z, w = q.w;
  const double n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12) {
    x = y = z = 0;
    w = 1;
  } else {
    x /= n, y /= n, z /= n, w /= n;
  }
  const double m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
  const double m12 = 2 * (y * z - w * x), m20 = 2 * (x * z - w * y), m00 = 1 - 2 * (y * y + z * z);
  const double m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  auto wrap = [](double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0 - 1e-4) r = 0;
    return static_cast<float>(r);
  };
  const double cx = std::hypot(m02, m22);
  if (cx < 1e-6) {
    return {wrap(m12 < 0 ? 90.0 : -90.0), wrap(std::atan2(-m20, m00) * kToDeg), wrap(0.0)};
  }
  return {wrap(std::atan2(-m12, cx) * kToDeg), wrap(std::atan2(m02, m22) * kToDeg),
          wrap(std::atan2(m10, m11) * kToDeg)};
}

// Every conversion gives the library's floats, bit for bit: random
// orientations, unnormalised ones, level and banked flight, and pitches at,
// next to and around the gimbal points where the exact path decides.
TEST(QuaternionEuler, ConversionsMatchTheLibraryStepByStep) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> degrees(-360.0f, 360.0f);
  std::vector<Quaternion> qs = {Quaternion::Identity(), Quaternion{0, 0, 0, 0},
                                Quaternion{0, 0, 0, -1}, Quaternion{1e-20f, 0, 0, 1}};
  for (int i = 0; i < 300'000; ++i) {
    qs.push_back({unit(random), unit(random), unit(random), unit(random)});
    qs.push_back(Quaternion::Euler(degrees(random), degrees(random), degrees(random)));
    qs.push_back(Quaternion::Euler(degrees(random) * 1e-3f, degrees(random), 0));
    qs.push_back(Quaternion::Euler(0, degrees(random), i % 2 ? 0 : degrees(random)));
  }
  for (float x : {90.0f, -90.0f, 270.0f}) {
    for (float off : {0.0f, 1e-7f, -1e-7f, 1e-5f, -1e-5f, 6e-5f, -6e-5f, 1e-3f, -1e-3f}) {
      for (float y : {0.0f, 33.0f, 200.0f, -1e-7f}) {
        qs.push_back(Quaternion::Euler(x + off, y, 12));
        qs.push_back(Quaternion::Euler(x + off, y, 0));
      }
    }
  }
  int mismatches = 0;
  for (const Quaternion& q : qs) {
    const Vector3 want = LibraryEuler(q);
    const Vector3 whole = q.ToEuler();
    const Vector3 noRoll = q.ToEulerXY();
    const bool same =
        std::bit_cast<std::uint32_t>(whole.x) == std::bit_cast<std::uint32_t>(want.x) &&
        std::bit_cast<std::uint32_t>(whole.y) == std::bit_cast<std::uint32_t>(want.y) &&
        std::bit_cast<std::uint32_t>(whole.z) == std::bit_cast<std::uint32_t>(want.z) &&
        std::bit_cast<std::uint32_t>(noRoll.x) == std::bit_cast<std::uint32_t>(want.x) &&
        std::bit_cast<std::uint32_t>(noRoll.y) == std::bit_cast<std::uint32_t>(want.y) &&
        std::bit_cast<std::uint32_t>(q.ToEulerY()) == std::bit_cast<std::uint32_t>(want.y);
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << q.x << "," << q.y << "," << q.z << "," << q.w << ": " << whole.x << ","
                    << whole.y << "," << whole.z << " want " << want.x << "," << want.y << ","
                    << want.z;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Quaternion, CompositionAppliesRightOperandFirst) {
  const Quaternion a = Quaternion::Euler(10, 70, -20), b = Quaternion::AboutAxis(50, {1, 2, 3});
  const Vector3 v{1, -2, 0.5f};
  ExpectNear((a * b) * v, a * (b * v));
  ExpectNear(Quaternion::Identity() * v, v);
  // Rotation keeps lengths.
  EXPECT_NEAR((a * v).Length(), v.Length(), 1e-5f);
}

TEST(Quaternion, InverseUndoesAndNormalizeHandlesZero) {
  const Quaternion q = Quaternion::Euler(33, -140, 75);
  const Vector3 v{4, 5, 6};
  ExpectNear(Quaternion::Inverse(q) * (q * v), v, 1e-4f);
  ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
  const Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  ExpectSameRotation(Quaternion::Inverse(scaled) * q * q, q);
  EXPECT_NEAR(Length(scaled.Normalized()), 1.0f, 1e-6f);
  EXPECT_EQ((Quaternion{0, 0, 0, 0}).Normalized(), Quaternion::Identity());
}

TEST(Quaternion, AngleBetweenOrientations) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f,
              1e-3f);
  const Quaternion q = Quaternion::Euler(1, 2, 3);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f,
              1e-4f);
}

TEST(Quaternion, NlerpTakesTheShorterArcAndClampsT) {
  const Quaternion a = Quaternion::Euler(0, 170, 0);
  const Quaternion b = Quaternion::Euler(0, -170, 0);
  // Half way is 180, not 0 (the long way round).
  const Quaternion mid = Quaternion::Nlerp(a, b, 0.5f);
  ExpectSameRotation(mid, Quaternion::Euler(0, 180, 0));
  EXPECT_NEAR(Length(mid), 1.0f, 1e-6f);
  // Same when b arrives with the opposite sign.
  const Quaternion bNeg{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Nlerp(a, bNeg, 0.5f), Quaternion::Euler(0, 180, 0));
  ExpectSameRotation(Quaternion::Nlerp(a, b, 2.0f), b);
  ExpectSameRotation(Quaternion::Nlerp(a, b, -1.0f), a);
  ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), mid);
  // Easing the roll back to level keeps heading and pitch.
  const Quaternion banked = Quaternion::Euler(10, 50, 40);
  const Vector3 e = Quaternion::Nlerp(banked, Quaternion::Euler(10, 50, 0), 1.0f).ToEuler();
  ExpectAngleNear(e.z, 0.0f, 1e-3f);
  ExpectAngleNear(e.y, 50.0f, 1e-3f);
}

TEST(Quaternion, SlerpMovesAtConstantRate) {
  const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 120, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 30, 0));
  ExpectSameRotation(Quaternion::Slerp(a, b, 1.5f), b);
  ExpectSameRotation(
      Quaternion::Slerp(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0), 0.5f),
      Quaternion::Euler(0, 180, 0));
}

TEST(Quaternion, RotateTowardsStepsAndLandsExactly) {
  const Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::TurnTowards(from, to, 30), Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(Quaternion::TurnTowards(from, to, 90.5f), to);
  Quaternion q = from;
  for (int i = 0; i < 20 && q != to; ++i) q = Quaternion::TurnTowards(q, to, 7);
  EXPECT_EQ(q, to);
}

TEST(Quaternion, Turning) {
  ExpectNear(Quaternion::Turning(Vector3::Forward(), Vector3::Right()) * Vector3::Forward(),
             Vector3::Right());
  const Vector3 a{1, 2, 3}, b{-2, 0.5f, 1};
  ExpectNear(Quaternion::Turning(a, b) * a.Normalized(), b.Normalized());
  // Opposite directions: a half turn that still maps a onto b.
  const Quaternion flip = Quaternion::Turning(Vector3::Forward(), Vector3::Back());
  ExpectNear(flip * Vector3::Forward(), Vector3::Back());
  ExpectNear(flip * Vector3::Up(), Vector3::Up());  // about up, so level stays level
  ExpectNear(Quaternion::Turning(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down());
  EXPECT_EQ(Quaternion::Turning(Vector3::Zero(), a), Quaternion::Identity());
}

TEST(QuaternionLook, ForwardAndUpAreHonoured) {
  const Vector3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {-3, 1, 2}, {0.2f, -5, 0.1f}, {0, 0, -1}};
  for (const Vector3& d : dirs) {
    const Quaternion q = Quaternion::Facing(d);
    ExpectNear(q * Vector3::Forward(), d.Normalized());
    const Vector3 up = q * Vector3::Up();
    EXPECT_GE(up.y, 0.0f);                               // as close to up as possible
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);  // wings level
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
  }
  ExpectSameRotation(Quaternion::Facing(Vector3::Right()), Quaternion::Euler(0, 90, 0));
  ExpectSameRotation(Quaternion::Facing({0, -1, 1}), Quaternion::Euler(45, 0, 0));
  // A custom up: looking forward with up to the right is a roll of -90.
  const Quaternion rolled = Quaternion::Facing(Vector3::Forward(), Vector3::Right());
  ExpectNear(rolled * Vector3::Up(), Vector3::Right());
  ExpectSameRotation(rolled, Quaternion::Euler(0, 0, -90));
}

TEST(QuaternionLook, Fallbacks) {
  EXPECT_EQ(Quaternion::Facing(Vector3::Zero()), Quaternion::Identity());
  EXPECT_EQ(Quaternion::Facing(Vector3::Zero(), Vector3::Right()), Quaternion::Identity());
  // Forward parallel to up: still a unit rotation pointing along forward.
  const Vector3 parallel[][2] = {{{0, 5, 0}, {0, 1, 0}}, {{0, -1, 0}, {0, 1, 0}},
                                 {{0, 0, 1}, {0, 0, 1}}, {{0, 0, -2}, {0, 0, 1}},
                                 {{1, 1, 1}, {2, 2, 2}}, {{1, 0, 0}, {0, 0, 0}}};
  for (const auto& c : parallel) {
    const Quaternion q = Quaternion::Facing(c[0], c[1]);
    ExpectNear(q * Vector3::Forward(), c[0].Normalized());
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
  }
  // Straight up with the world up is a plain pitch of the nose to the sky.
  ExpectSameRotation(Quaternion::Facing(Vector3::Up()), Quaternion::Euler(-90, 0, 0));
}

}  // namespace
}  // namespace eng
