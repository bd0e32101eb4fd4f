#pragma once
// Levels of recorded sound for the voice's benchmarks: the speech band (300 to 3400 Hz, the band
// that carries what is said) and the power of short windows, in decibels relative to full scale
// (the RMS of the samples: a full-scale sine is -3 dBFS).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kkbench {

// A second-order Butterworth high- or low-pass filter (the audio cookbook's biquad).
class Biquad {
public:
    Biquad(bool highPass, double cornerHz, double rate)
    {
        const double w = 2 * std::numbers::pi * cornerHz / rate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / std::numbers::sqrt2;
        const double a0 = 1 + alpha;
        m_b0 = (highPass ? (1 + c) : (1 - c)) / 2 / a0;
        m_b1 = (highPass ? -(1 + c) : (1 - c)) / a0;
        m_b2 = m_b0;
        m_a1 = -2 * c / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double run(double x)
    {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_z1 = 0, m_z2 = 0;
};

// The samples (full scale 1.0) through a fourth-order band-pass of 300 to 3400 Hz.
inline std::vector<double> speechBand(const std::vector<double>& x, double rate)
{
    Biquad f[] = {{true, 300, rate}, {true, 300, rate}, {false, 3400, rate}, {false, 3400, rate}};
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        double v = x[i];
        for (Biquad& q : f)
            v = q.run(v);
        y[i] = v;
    }
    return y;
}

// The mean power of each whole window of `window` samples.
inline std::vector<double> windowPower(const std::vector<double>& x, size_t window)
{
    std::vector<double> p;
    for (size_t at = 0; window > 0 && at + window <= x.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += x[i] * x[i];
        p.push_back(sum / double(window));
    }
    return p;
}

inline double decibels(double power)
{
    return 10 * std::log10(std::max(power, 1e-20));
}

} // namespace kkbench
