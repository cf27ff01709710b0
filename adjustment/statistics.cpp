#include "adjustment/statistics.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>

namespace vorn::adjustment {

GlobalTest globalTest(std::int64_t degreesOfFreedom, double s0) {
  const double f = static_cast<double>(degreesOfFreedom);
  const boost::math::chi_squared chi(f);
  const double tail = (1.0 - kConfidence) / 2.0;
  GlobalTest test;
  test.lower = std::sqrt(boost::math::quantile(chi, tail) / f);
  test.upper = std::sqrt(boost::math::quantile(boost::math::complement(chi, tail)) / f);
  test.passed = test.lower <= s0 && s0 <= test.upper;
  return test;
}

double criticalTau(std::int64_t observations, std::int64_t degreesOfFreedom) {
  const double n = static_cast<double>(observations);
  const double f = static_cast<double>(degreesOfFreedom);
  // 1 - 0.95^(1/n) without the loss of 1 - (something near 1).
  const double alpha0 = -std::expm1(std::log(kConfidence) / n);
  const boost::math::students_t student(f - 1.0);
  const double t = boost::math::quantile(boost::math::complement(student, alpha0 / 2.0));
  return t * std::sqrt(f) / std::sqrt(f - 1.0 + t * t);
}

}  // namespace vorn::adjustment
