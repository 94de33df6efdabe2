// Explicit curves y = f(x) and x = f(y): plain and interval-checked sweeps, and the bands of their inequalities.
#include "graph/sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "graph/sampling_detail.h"

namespace vellumo {
using namespace sampling_detail;

Runs sampleExplicit(const Fn1& f, char dir, const Viewport& view, double step, const Mask& mask,
                    std::vector<double> cuts, const std::vector<double>& holes) {
  const bool ydir = dir != 'x';
  const double L = ydir ? view.width : view.height;
  const double span = ydir ? view.height : view.width;
  auto param = [&](double s) { return ydir ? worldAt(view, s, 0).x : worldAt(view, 0, s).y; };
  auto pixel = [&](double v) { return ydir ? clampY(view, screenY(view, v)) : clampX(view, screenX(view, v)); };
  auto sweepOf = [&](double c) { return ydir ? screenX(view, c) : screenY(view, c); };

  RunBuilder out;
  auto emit = [&](double s, double v) {
    double p = pixel(v);
    if (ydir) out.append(s, p);
    else out.append(p, s);
  };
  if (!(step > 0) || !(L >= 0) || L / step > 1e7) return {};

  std::vector<std::pair<double, double>> sortedCuts;  // sweep position, parameter
  for (double c : cuts)
    if (std::isfinite(c)) sortedCuts.push_back({sweepOf(c), c});
  std::sort(sortedCuts.begin(), sortedCuts.end());
  size_t nextCut = 0;

  bool hasLast = false;
  double lastS = 0, lastV = 0;
  for (double s = 0; s <= L + step / 2; s += step) {
    double t = param(s);
    bool onCut = false;
    while (nextCut < sortedCuts.size() && sortedCuts[nextCut].first <= s + 1e-6) {
      auto [sc, c] = sortedCuts[nextCut++];
      if (sc < 0) continue;
      if (std::fabs(sc - s) <= 1e-6) onCut = true;
      double eps = 1e-7 * std::max(1.0, std::fabs(c));
      double before = ydir ? c - eps : c + eps;
      double after = ydir ? c + eps : c - eps;
      double vb = f(before);
      if (hasLast && std::isfinite(vb)) emit(sc, vb);
      out.flush();
      hasLast = false;
      double va = f(after);
      if (std::isfinite(va)) {
        emit(sc, va);
        hasLast = true;
        lastS = sc;
        lastV = va;
      }
    }
    if (onCut) continue;
    double v = f(t);
    for (double h : holes) {
      double tau = 1e-7 * std::max(1.0, std::fabs(h));
      if (std::fabs(t - h) <= tau) {
        double up = f(t + 2 * tau);
        v = std::isfinite(up) ? up : f(t - 2 * tau);
      }
    }
    if (mask && std::isfinite(v) && !(ydir ? mask(t, v, kNaN) : mask(v, t, kNaN))) v = kNaN;
    if (!std::isfinite(v)) {
      out.flush();
      hasLast = false;
      continue;
    }
    if (hasLast && std::fabs(pixel(v) - pixel(lastV)) > span / 2) {
      double m = f(param((s + lastS) / 2));
      bool between = std::isfinite(m) && m >= std::min(v, lastV) && m <= std::max(v, lastV);
      if (!between) out.flush();
    }
    emit(s, v);
    hasLast = true;
    lastS = s;
    lastV = v;
  }
  out.flush();
  return std::move(out.runs);
}

namespace {

// One explicit curve: the sweep runs along pixel positions s of the independent
// variable; g(s) is the masked value there (NaN where undefined).
class ReliableSweep {
 public:
  ReliableSweep(const Fn1& f, const IntervalFn1& fi, char dir, const Viewport& view, const Mask& mask,
                const std::vector<double>& holes)
      : f_(f), fi_(fi), ydir_(dir != 'x'), view_(view), mask_(mask), holes_(holes) {
    span_ = ydir_ ? view.height : view.width;
  }

  double param(double s) const { return ydir_ ? worldAt(view_, s, 0).x : worldAt(view_, 0, s).y; }
  double pixel(double v) const { return ydir_ ? clampY(view_, screenY(view_, v)) : clampX(view_, screenX(view_, v)); }
  double masked(double t, double v) const {
    if (mask_ && std::isfinite(v) && !(ydir_ ? mask_(t, v, kNaN) : mask_(v, t, kNaN))) return kNaN;
    return std::isfinite(v) ? v : kNaN;
  }
  double valueAtParam(double t) {
    ++evals_;
    return masked(t, f_(t));
  }
  // The value at a pixel sample (f there when `known` is null); a known hole takes its
  // neighbour's value.
  double sample(double s, const double* known) {
    double t = param(s);
    double v = known ? *known : f_(t);
    ++evals_;
    for (double h : holes_) {
      double tau = 1e-7 * std::max(1.0, std::fabs(h));
      if (std::fabs(t - h) <= tau) {
        double upv = f_(t + 2 * tau);
        v = std::isfinite(upv) ? upv : f_(t - 2 * tau);
      }
    }
    return masked(t, v);
  }
  double valueAt(double s) {
    if (s == hintS_) {  // the midpoint before sample hint_, from the row
      ++evals_;
      return masked(param(s), midpoint(hint_));
    }
    return valueAtParam(param(s));
  }
  // The next pieces join samples i − 1 and i: valueAt takes their midpoint from the row.
  void hint(size_t i) {
    hint_ = i;
    hintS_ = (ss_[i - 1] + ss_[i]) / 2;
  }

  IntervalValue box(double s0, double s1) {
    ++evals_;
    double a = param(s0), b = param(s1);
    return fi_(Interval{std::min(a, b), std::max(a, b)});
  }

  void append(double s, double v) {
    double p = pixel(v);
    if (ydir_) out_.append(s, p);
    else out_.append(p, s);
  }
  // A run ends at a point next to an undefined stretch; it is closed only when
  // the next run does not continue it across a single missing point.
  void endRun(double s, double v) {
    pending_ = true;
    pendS_ = s;
    pendV_ = v;
  }
  void startRun(double s, double v) {
    if (pending_) {
      double p0 = pixel(pendV_), p1 = pixel(v);
      bool inside = std::fabs(p0) < 4 * span_ && std::fabs(p1) < 4 * span_;
      if (s - pendS_ < 0.05 && std::fabs(p1 - p0) < 0.5 && inside) {
        pending_ = false;
        holesFound_.push_back({param((s + pendS_) / 2), (v + pendV_) / 2});
        append(s, v);
        return;
      }
    }
    flush();
    append(s, v);
  }
  void flush() {
    pending_ = false;
    out_.flush();
  }

  // Connects the sample (s0, v0) to (s1, v1), either of which may be undefined.
  void piece(double s0, double v0, double s1, double v1, int depth) {
    bool f0 = std::isfinite(v0), f1 = std::isfinite(v1);
    double w = s1 - s0;
    double sm = (s0 + s1) / 2;
    bool atPrecision = !(sm > s0 && sm < s1) || param(sm) == param(s0) || param(sm) == param(s1);
    bool overBudget = evals_ > kBudget;
    if (f0 && f1) {
      bridge(s0, v0, s1, v1, depth);
      return;
    }
    if (!f0 && !f1) {
      if (w < 0.125 || atPrecision || overBudget || depth > 40) return;
      if (!box(s0, s1).some) return;
      double vm = valueAt(sm);
      piece(s0, v0, sm, vm, depth + 1);
      piece(sm, vm, s1, v1, depth + 1);
      return;
    }
    // One end defined: the domain ends inside; find it to a small fraction of a pixel.
    if (w < 1e-6 || atPrecision || overBudget || depth > 60) {
      if (f0) endRun(s0, v0);
      else startRun(s1, v1);
      return;
    }
    double vm = valueAt(sm);
    piece(s0, v0, sm, vm, depth + 1);
    piece(sm, vm, s1, v1, depth + 1);
  }

  // Both ends defined.
  void bridge(double s0, double v0, double s1, double v1, int depth) {
    double p0 = pixel(v0), p1 = pixel(v1);
    double w = s1 - s0;
    double sm = (s0 + s1) / 2;
    bool atPrecision = !(sm > s0 && sm < s1) || param(sm) == param(s0) || param(sm) == param(s1);
    bool overBudget = evals_ > kBudget;
    IntervalValue iv = box(s0, s1);
    bool smooth = iv.all && iv.cont;
    if (iv.all) {
      double a = pixel(iv.lo), b = pixel(iv.hi);
      double lo = std::min(a, b), hi = std::max(a, b);
      bool offscreen = (hi < 0 && std::max(p0, p1) < 0) || (lo > span_ && std::min(p0, p1) > span_);
      if (offscreen || (smooth && lo >= std::min(p0, p1) - 1 && hi <= std::max(p0, p1) + 1)) {
        append(s1, v1);
        return;
      }
    }
    if (smooth && (w <= 1.0 / 8 || overBudget || atPrecision)) {
      // Faster than the pixels can follow (sin(1000x)): stroke the whole enclosure
      // here, so the band shows solid rather than as an aliased wave.
      // The enclosure only says where to look (it may be loose): the stroke covers
      // the values found at points inside.
      double a = pixel(iv.lo), b = pixel(iv.hi);
      if (std::fabs(a - b) > std::fabs(p1 - p0) + 2 && !overBudget) {
        double lo = std::min(v0, v1), hi = std::max(v0, v1);
        for (int i = 1; i < 8; ++i) {
          double v = valueAt(s0 + w * i / 8);
          if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
        }
        if (std::fabs(pixel(hi) - pixel(lo)) > std::fabs(p1 - p0) + 2) {
          bool loFirst = std::fabs(pixel(lo) - p0) < std::fabs(pixel(hi) - p0);
          append(sm, loFirst ? lo : hi);
          append(sm, loFirst ? hi : lo);
        }
      }
      append(s1, v1);
      return;
    }
    if (!smooth && (w < 1e-9 || atPrecision || overBudget || depth > 60)) {
      // The discontinuity is narrowed down: a jump breaks, anything finer than a pixel joins.
      if (std::fabs(p1 - p0) <= 1) {
        double t0 = param(s0), t1 = param(s1), c = snapRational(param(sm));
        if (c >= std::min(t0, t1) && c <= std::max(t0, t1) && !std::isfinite(f_(c)))
          holesFound_.push_back({c, (v0 + v1) / 2});
        append(s1, v1);
      } else {
        endRun(s0, v0);
        flush();
        append(s1, v1);
      }
      return;
    }
    double vm = valueAt(sm);
    if (smooth && std::isfinite(vm) && w <= 1) {
      double pm = pixel(vm);
      double a = pixel(iv.lo), b = pixel(iv.hi);
      if (std::fabs(pm - (p0 + p1) / 2) <= 0.5 && std::fabs(a - b) <= std::fabs(p1 - p0) + 8) {
        append(s1, v1);
        return;
      }
    }
    piece(s0, v0, sm, vm, depth + 1);
    piece(sm, vm, s1, v1, depth + 1);
  }

  // f at the pixel samples s = 0, step, 2 step … up to L, added up as the sweep adds them, in
  // one call. Empty when there is no row form or too many samples.
  std::vector<double> rowSamples(const RowFn1& row, double L, double step) {
    std::vector<double> values;
    if (!row || L / step > 65536) return values;
    for (double s = 0; s <= L + step / 2; s += step) ss_.push_back(s);
    std::vector<double> ts(ss_.size());
    for (size_t i = 0; i < ss_.size(); ++i) ts[i] = param(ss_[i]);
    values.resize(ts.size());
    row(ts.data(), values.data(), ts.size());
    row_ = &row;
    mids_.assign(ss_.size(), kNaN);
    midsDone_.assign(ss_.size() / kMidBlock + 1, 0);
    return values;
  }
  // f halfway between samples i − 1 and i. Refinement asks for it first on most pixels of some
  // curves and on none of others (tan's enclosures are tight): worked out a block at a time,
  // when first asked for.
  double midpoint(size_t i) {
    const size_t block = i / kMidBlock;
    if (!midsDone_[block]) {
      midsDone_[block] = 1;
      const size_t from = std::max<size_t>(1, block * kMidBlock), to = std::min(ss_.size(), (block + 1) * kMidBlock);
      std::vector<double> ts;
      for (size_t k = from; k < to; ++k) ts.push_back(param((ss_[k - 1] + ss_[k]) / 2));
      (*row_)(ts.data(), mids_.data() + from, ts.size());
    }
    return mids_[i];
  }

  ExplicitSample finish() {
    flush();
    return {std::move(out_.runs), std::move(holesFound_)};
  }

 private:
  static constexpr long kBudget = 400'000;
  const Fn1& f_;
  const IntervalFn1& fi_;
  bool ydir_;
  const Viewport& view_;
  const Mask& mask_;
  const std::vector<double>& holes_;
  double span_ = 0;
  long evals_ = 0;
  static constexpr size_t kMidBlock = 64;
  std::vector<double> ss_;  // the pixel samples, when the row form is used
  const RowFn1* row_ = nullptr;
  std::vector<double> mids_;    // mids_[i]: f halfway before sample i
  std::vector<char> midsDone_;  // per block of kMidBlock
  size_t hint_ = 0;
  double hintS_ = kNaN;
  RunBuilder out_;
  bool pending_ = false;
  double pendS_ = 0, pendV_ = 0;
  std::vector<HoleMark> holesFound_;
};

}  // namespace

ExplicitSample sampleExplicitReliable(const Fn1& f, const IntervalFn1& fi, char dir, const Viewport& view, double step,
                                      const Mask& mask, std::vector<double> cuts, const std::vector<double>& holes,
                                      const RowFn1& row) {
  if (!fi) return {sampleExplicit(f, dir, view, step, mask, std::move(cuts), holes), {}};
  const bool ydir = dir != 'x';
  const double L = ydir ? view.width : view.height;
  if (!(step > 0) || !(L >= 0) || L / step > 1e7) return {};
  ReliableSweep sweep(f, fi, dir, view, mask, holes);
  auto sweepOf = [&](double c) { return ydir ? screenX(view, c) : screenY(view, c); };
  std::vector<std::pair<double, double>> sortedCuts;
  for (double c : cuts)
    if (std::isfinite(c)) sortedCuts.push_back({sweepOf(c), c});
  std::sort(sortedCuts.begin(), sortedCuts.end());
  size_t nextCut = 0;

  const std::vector<double> known = sweep.rowSamples(row, L, step);
  const size_t samples = known.size();
  bool hasPrev = false;
  double prevS = 0, prevV = kNaN;
  size_t index = 0;
  for (double s = 0; s <= L + step / 2; s += step, ++index) {
    bool onCut = false;
    while (nextCut < sortedCuts.size() && sortedCuts[nextCut].first <= s + 1e-6) {
      auto [sc, c] = sortedCuts[nextCut++];
      if (sc < 0) continue;
      if (std::fabs(sc - s) <= 1e-6) onCut = true;
      // Refinement stops at the points just before and after the seam: closer in,
      // the conditions' tolerance would show the other side's value.
      double eps = 1e-7 * std::max(1.0, std::fabs(c));
      double before = ydir ? c - eps : c + eps, after = ydir ? c + eps : c - eps;
      double sb = std::min(sc, sweepOf(before)), sa = std::max(sc, sweepOf(after));
      double vb = sweep.valueAtParam(before);
      if (hasPrev && sb > prevS) sweep.piece(prevS, prevV, sb, vb, 0);
      if (hasPrev && std::isfinite(vb) && std::isfinite(prevV)) sweep.append(sc, vb);
      sweep.flush();
      double va = sweep.valueAtParam(after);
      if (std::isfinite(va)) {
        sweep.append(sc, va);
        if (sa > sc) sweep.append(sa, va);
      }
      hasPrev = true;
      prevS = sa;
      prevV = va;
    }
    if (onCut) continue;
    double v = sweep.sample(s, index < samples ? &known[index] : nullptr);
    if (index >= 1 && index < samples) sweep.hint(index);
    if (!hasPrev) {
      if (std::isfinite(v)) sweep.append(s, v);
    } else if (s > prevS) {
      sweep.piece(prevS, prevV, s, v, 0);
    }
    hasPrev = true;
    prevS = s;
    prevV = v;
  }
  return sweep.finish();
}

std::vector<Polyline> inequalityBands(const Runs& runs, char dir, const std::string& op, const Viewport& view) {
  std::vector<Polyline> out;
  if (op == "=") return out;
  bool above = op == ">" || op == ">=";
  for (const auto& run : runs) {
    if (run.size() < 4) continue;
    Polyline poly = run;
    if (dir != 'x') {
      double e = above ? 0 : view.height;
      poly.insert(poly.end(), {run[run.size() - 2], e, run[0], e});
    } else {
      double e = above ? view.width : 0;
      poly.insert(poly.end(), {e, run[run.size() - 1], e, run[1]});
    }
    out.push_back(std::move(poly));
  }
  return out;
}

}  // namespace vellumo
