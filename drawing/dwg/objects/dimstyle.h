#pragma once
// DIMSTYLE (69): a dimension style, R2000 and later (R13-R14 styles differ and are read by
// skipping what a reader does not need). R2007 and R2010 add variables among the others.
#include <string>

#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

// The dimension variables, with the values of a new imperial drawing's "Standard" style.
struct DimVars {
  std::string post, apost;
  double scale = 1, asz = 0.18, exo = 0.0625, dli = 0.38, exe = 0.18, rnd = 0, dle = 0;
  double tp = 0, tm = 0;
  bool tol = false, lim = false, tih = true, toh = true, se1 = false, se2 = false;
  std::uint16_t tad = 0, zin = 0, azin = 0;
  double txt = 0.18, cen = 0.09, tsz = 0, altf = 25.4, lfac = 1, tvp = 0, tfac = 1;
  double gap = 0.09, altrnd = 0;
  bool alt = false;
  std::uint16_t altd = 2;
  bool tofl = false, sah = false, tix = false, soxd = false;
  CmColor clrd = IndexColor(0), clre = IndexColor(0), clrt = IndexColor(0);
  std::uint16_t adec = 0, dec = 4, tdec = 4, altu = 2, alttd = 2, aunit = 0, frac = 0;
  std::uint16_t lunit = 2, dsep = '.', tmove = 0, just = 0;
  bool sd1 = false, sd2 = false;
  std::uint16_t tolj = 1, tzin = 0, altz = 0, alttz = 0;
  bool upt = false;
  std::uint16_t fit = 3;
  std::uint16_t lwd = 0xFFFE, lwe = 0xFFFE;  // -2: by block
  // R2007+.
  double fxl = 1, jogang = 0.7853981633974483;  // fixed extension line length, jog angle (45 degrees)
  std::uint16_t tfill = 0;
  CmColor tfillclr = IndexColor(0);
  std::uint16_t arcsym = 0;
  bool fxlon = false;
  // R2010+.
  bool txtdirection = false;
  double altmzf = 100, mzf = 100;  // sub-unit factors of the alternate and the primary units
  std::string altmzs, mzs;         // sub-unit suffixes
};

struct DimstyleObject {
  TableEntry entry;
  DimVars v;
  bool flag = false;
  Handle xref = 0, txsty = 0, ldrblk = 0, blk = 0, blk1 = 0, blk2 = 0;
  Handle ltype = 0, ltex1 = 0, ltex2 = 0;  // R2007+: dimension and extension line linetypes
};

template <class IO>
void Fields(IO& io, DimstyleObject& o) {
  EntryData(io, o.entry);
  DimVars& v = o.v;
  if (io.version < Version::R2000) io.Unsupported("R13/R14 dimension style");
  io.TV(v.post), io.TV(v.apost);
  io.BD(v.scale), io.BD(v.asz), io.BD(v.exo), io.BD(v.dli), io.BD(v.exe), io.BD(v.rnd);
  io.BD(v.dle), io.BD(v.tp), io.BD(v.tm);
  if (io.version >= Version::R2007) {
    io.BD(v.fxl), io.BD(v.jogang);
    io.BS(v.tfill);
    Cmc(io, v.tfillclr);
  }
  io.B(v.tol), io.B(v.lim), io.B(v.tih), io.B(v.toh), io.B(v.se1), io.B(v.se2);
  io.BS(v.tad), io.BS(v.zin), io.BS(v.azin);
  if (io.version >= Version::R2007) io.BS(v.arcsym);
  io.BD(v.txt), io.BD(v.cen), io.BD(v.tsz), io.BD(v.altf), io.BD(v.lfac), io.BD(v.tvp);
  io.BD(v.tfac), io.BD(v.gap), io.BD(v.altrnd);
  io.B(v.alt), io.BS(v.altd), io.B(v.tofl), io.B(v.sah), io.B(v.tix), io.B(v.soxd);
  Cmc(io, v.clrd), Cmc(io, v.clre), Cmc(io, v.clrt);
  io.BS(v.adec), io.BS(v.dec), io.BS(v.tdec), io.BS(v.altu), io.BS(v.alttd), io.BS(v.aunit);
  io.BS(v.frac), io.BS(v.lunit), io.BS(v.dsep), io.BS(v.tmove), io.BS(v.just);
  io.B(v.sd1), io.B(v.sd2);
  io.BS(v.tolj), io.BS(v.tzin), io.BS(v.altz), io.BS(v.alttz);
  io.B(v.upt), io.BS(v.fit);
  if (io.version >= Version::R2007) io.B(v.fxlon);
  if (io.version >= Version::R2010) {
    io.B(v.txtdirection);
    io.BD(v.altmzf), io.TV(v.altmzs);
    io.BD(v.mzf), io.TV(v.mzs);
  }
  io.BS(v.lwd), io.BS(v.lwe);
  io.B(o.flag);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  io.H(o.txsty, RefCode::kHardPointer);
  io.H(o.ldrblk, RefCode::kHardPointer);
  io.H(o.blk, RefCode::kHardPointer);
  io.H(o.blk1, RefCode::kHardPointer);
  io.H(o.blk2, RefCode::kHardPointer);
  if (io.version >= Version::R2007) {
    io.H(o.ltype, RefCode::kHardPointer);
    io.H(o.ltex1, RefCode::kHardPointer);
    io.H(o.ltex2, RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg
