/*
 * Holds the drawing's header variables with their defaults and passes them through IO in the
 * single order the file uses. Fields first turns the version into cumulative flags, then visits
 * each variable, skipping those the version lacks, so reading and writing share one list. When
 * reading, a skipped variable keeps the value it had, normally its default. Nothing in the data
 * names a variable, so position alone identifies it, and one call too many or too few shifts all
 * later ones.
 */
#pragma once
// The header variables section of R13 to R2018 files, in file order, each variable under the
// versions that hold it. Defaults are the values of a new imperial R2000 drawing saved by a CAD
// program (LIMMAX 12 x 9, TEXTSIZE 0.2, ...). From R2007 the texts are in a string stream and
// the handles in a handle stream of their own (the data gives their place).
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// A moment or a duration: whole days, and the milliseconds of the part day. 36 hours are 1 day and
// 43200000 ms.
struct JulianTime {
  std::uint32_t days = 0, ms = 0;
};

// Members stand roughly in file order, but only Fields decides what is stored and where. Handles
// default to 0, so a writer has to set those its drawing needs.
struct HeaderVariables {
  std::uint64_t required_versions = 0;  // R2013+
  // Values of unknown meaning still take their place in the data, so they are kept as fields with
  // usable defaults.
  double unknown_ratio1 = 412148564080.0, unknown_ratio2 = 1, unknown_ratio3 = 1,
         unknown_ratio4 = 1;
  std::string unit1 = "m", unit2, unit3, unit4;
  std::uint32_t unknown_long1 = 0, unknown_long2 = 0;  // 0, 0 in CAD programs' files
  std::uint16_t unknown_short_r14 = 0;
  // Stored before R2004 only, like vx_control.
  Handle current_vx = 0;
  bool dimaso = true, dimsho = true, dimsav = false, plinegen = false, orthomode = false;
  bool regenmode = true, fillmode = true, qtextmode = false, psltscale = true;
  bool limcheck = false, blipmode = false, usrtimer = true, skpoly = false, angdir = false;
  bool splframe = false, attreq = true, attdia = false, mirrtext = true, worldview = true;
  bool wireframe = false, tilemode = true, plimcheck = false, visretain = true;
  bool delobj = true, dispsilh = false, pellipse = false;
  bool unknown_bit_r2004 = false;
  std::uint32_t unknown_longs_r2004[3] = {0, 0, 0};
  std::uint32_t unknown_dates_r2004[3] = {0, 0, 0};
  std::uint16_t proxygraphics = 1, dragmode = 2, treedepth = 3020, lunits = 2, luprec = 4;
  // osmode is a sum of bits: 37 = 1 + 4 + 32, end point, centre and intersection.
  std::uint16_t aunits = 0, auprec = 0, osmode = 37, attmode = 1, coords = 1, pdmode = 0;
  std::uint16_t pickstyle = 1;
  std::uint16_t useri[5] = {0, 0, 0, 0, 0};
  std::uint16_t splinesegs = 8, surfu = 6, surfv = 6, surftype = 6, surftab1 = 6, surftab2 = 6;
  std::uint16_t splinetype = 6, shadedge = 3, shadedif = 70, unitmode = 0, maxactvp = 64;
  std::uint16_t isolines = 4, cmljust = 0, textqlty = 50;
  double ltscale = 1, textsize = 0.2, tracewid = 0.05, sketchinc = 0.1, filletrad = 0;
  double thickness = 0, angbase = 0, pdsize = 0, plinewid = 0;
  double userr[5] = {0, 0, 0, 0, 0};
  double chamfera = 0, chamferb = 0, chamferc = 0, chamferd = 0, facetres = 0.5;
  double cmlscale = 1, celtscale = 1;
  std::string menu = ".";
  // Day 2451545 is the Julian day of 1 January 2000. The last two are durations and start at zero.
  JulianTime tdcreate{2451545, 0}, tdupdate{2451545, 0}, tdindwg, tdusrtimer;
  // Index 256 is by layer; the index 0 of the dimension colours below is by block.
  CmColor cecolor = IndexColor(256);
  // The next free handle of the drawing, so it must be above every handle in use.
  Handle handseed = 0;
  Handle clayer = 0, textstyle = 0, celtype = 0, cmaterial = 0, dimstyle = 0, cmlstyle = 0;
  double psvpscale = 0;
  // Paper space, then model space.
  Vec3 pinsbase, pextmin{1e20, 1e20, 1e20}, pextmax{-1e20, -1e20, -1e20};
  // Limits are plain 2D points stored as raw doubles, while the extents are 3D and bit-coded.
  Vec2 plimmin, plimmax{12, 9};
  double pelevation = 0;
  Vec3 pucsorg, pucsxdir{1, 0, 0}, pucsydir{0, 1, 0};
  Handle pucsname = 0, pucsorthoref = 0;
  std::uint16_t pucsorthoview = 0;
  Handle pucsbase = 0;
  Vec3 pucsorg_views[6];
  // The extents start inside out, minimum 1e20 above maximum -1e20, which marks an empty drawing:
  // the first point to extend them replaces both. Paper space above does the same.
  Vec3 insbase, extmin{1e20, 1e20, 1e20}, extmax{-1e20, -1e20, -1e20};
  Vec2 limmin, limmax{12, 9};
  double elevation = 0;
  Vec3 ucsorg, ucsxdir{1, 0, 0}, ucsydir{0, 1, 0};
  Handle ucsname = 0, ucsorthoref = 0;
  std::uint16_t ucsorthoview = 0;
  Handle ucsbase = 0;
  // One origin for each of the six orthographic views.
  Vec3 ucsorg_views[6];
  std::string dimpost, dimapost;
  // Dimension variables of the drawing (the R2000 order).
  double dimscale = 1, dimasz = 0.18, dimexo = 0.0625, dimdli = 0.38, dimexe = 0.18;
  double dimrnd = 0, dimdle = 0, dimtp = 0, dimtm = 0;
  // The jog angle is pi / 4, 45 degrees in radians.
  double dimfxl = 1, dimjogang = 0.7853981633974483;  // R2007+
  std::uint16_t dimtfill = 0, dimarcsym = 0;          // R2007+
  CmColor dimtfillclr = IndexColor(0);                // R2007+
  bool dimfxlon = false, dimtxtdirection = false;     // R2007+, R2010+
  double dimaltmzf = 100, dimmzf = 100;               // R2010+
  std::string dimaltmzs, dimmzs;                      // R2010+
  bool dimtol = false, dimlim = false, dimtih = true, dimtoh = true, dimse1 = false,
       dimse2 = false;
  std::uint16_t dimtad = 0, dimzin = 0, dimazin = 0;
  // dimaltf 25.4 turns inches into millimetres for the alternate units.
  double dimtxt = 0.18, dimcen = 0.09, dimtsz = 0, dimaltf = 25.4, dimlfac = 1, dimtvp = 0;
  double dimtfac = 1, dimgap = 0.09, dimaltrnd = 0;
  bool dimalt = false;
  std::uint16_t dimaltd = 2;
  bool dimtofl = false, dimsah = false, dimtix = false, dimsoxd = false;
  CmColor dimclrd = IndexColor(0), dimclre = IndexColor(0), dimclrt = IndexColor(0);
  std::uint16_t dimadec = 0, dimdec = 4, dimtdec = 4, dimaltu = 2, dimalttd = 2, dimaunit = 0;
  // The decimal separator is stored as a character code, so '.' is the short 46.
  std::uint16_t dimfrac = 0, dimlunit = 2, dimdsep = '.', dimtmove = 0, dimjust = 0;
  bool dimsd1 = false, dimsd2 = false;
  std::uint16_t dimtolj = 1, dimtzin = 0, dimaltz = 0, dimalttz = 0;
  bool dimupt = false;
  std::uint16_t dimatfit = 3;
  Handle dimtxsty = 0, dimldrblk = 0, dimblk = 0, dimblk1 = 0, dimblk2 = 0;
  Handle dimltype = 0, dimltex1 = 0, dimltex2 = 0;  // R2007+
  // 0xFFFE is -2 as a signed short, the line weight by block.
  std::uint16_t dimlwd = 0xFFFE, dimlwe = 0xFFFE;
  // Tables and dictionaries.
  Handle block_control = 0, layer_control = 0, style_control = 0, ltype_control = 0;
  Handle view_control = 0, ucs_control = 0, vport_control = 0, appid_control = 0;
  Handle dimstyle_control = 0, vx_control = 0;
  Handle dict_group = 0, dict_mlinestyle = 0, dict_named_objects = 0;
  // tstacksize is a percentage: stacked fractions are 70 % of the text height.
  std::uint16_t tstackalign = 1, tstacksize = 70;
  std::string hyperlinkbase, stylesheet;
  Handle dict_layouts = 0, dict_plotsettings = 0, dict_plotstyles = 0;
  Handle dict_materials = 0, dict_colors = 0;  // R2004+
  Handle dict_visualstyles = 0;                // R2007+
  Handle unknown_handle_r2013 = 0;
  // CELWEIGHT by layer (29), LWDISPLAY off (0x200), EXTNAMES (0x800), PSTYLEMODE (0x2000).
  std::uint32_t flags = 0x1D | 0x200 | 0x800 | 0x2000;
  std::uint16_t insunits = 0, cepsntype = 0;
  // Stored only when cepsntype is 3.
  Handle cpsnid = 0;
  std::string fingerprint_guid;  // a writer sets new GUIDs: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string version_guid;
  // R2004+.
  std::uint8_t sortents = 127, indexctl = 0, hidetext = 1, xclipframe = 0, dimassoc = 2, halogap = 0;
  // Index 257 means by entity. It does not fit a byte, so these two are shorts among single bytes.
  std::uint16_t obscuredcolor = 257, intersectioncolor = 257;
  std::uint8_t obscuredltype = 0, intersectiondisplay = 0;
  std::string projectname;
  Handle block_record_pspace = 0, block_record_mspace = 0;
  Handle ltype_bylayer = 0, ltype_byblock = 0, ltype_continuous = 0;
  std::uint16_t unknown_tail[4] = {0, 0, 0, 0};
  // R2007+: cameras, solids' history, lofting, location, lights and underlays.
  bool cameradisplay = false;
  std::uint32_t unknown_long_r2007[2] = {0, 0};
  double unknown_double_r2007 = 0;
  double stepspersec = 24, stepsize = 6, dwfprec3d = 2, lenslength = 50, cameraheight = 0;
  std::uint8_t solidhist = 1, showhist = 1;
  // The loft angles are pi / 2, 90 degrees in radians.
  double psolwidth = 0.25, psolheight = 4, loftang1 = 1.5707963267948966, loftang2 = 1.5707963267948966;
  double loftmag1 = 0, loftmag2 = 0;
  std::uint16_t loftparam = 7;
  std::uint8_t loftnormals = 1;
  // In degrees, north and east positive, so -122.394 lies west of Greenwich.
  double latitude = 37.795, longitude = -122.394, northdirection = 0;
  std::uint32_t timezone = 0;
  std::uint8_t lightglyphdisplay = 1, tilemodelightsynch = 1, dwfframe = 2, dgnframe = 2;
  bool unknown_bit_r2007 = false;
  CmColor interferecolor = IndexColor(1);
  Handle interfereobjvs = 0, interferevpvs = 0, dragvs = 0;
  std::uint8_t cshadow = 0;
  double shadowplanelocation = 0;
};

// Days come first, then milliseconds; all four times of the header share this layout.
template <class IO>
void JulianTimeField(IO& io, JulianTime& t) {
  io.BL(t.days);
  io.BL(t.ms);
}

template <class IO>
void Fields(IO& io, HeaderVariables& h) {
  const Version v = io.version;
  // The flags are cumulative: R2010 sets r2000, r2004, r2007 and r2010 but not r2013. r13_14 is
  // the exact opposite of r2000, so one of the two always holds.
  const bool r13_14 = v < Version::R2000;
  const bool r2000 = v >= Version::R2000, r2004 = v >= Version::R2004, r2007 = v >= Version::R2007;
  const bool r2010 = v >= Version::R2010, r2013 = v >= Version::R2013;
  // The reference code is stored with a handle. Owner codes go to the table controls and the named
  // objects dictionary, pointer codes to what is merely referred to.
  constexpr RefCode kPtr = RefCode::kHardPointer;
  constexpr RefCode kOwn = RefCode::kHardOwner;
  // Must come before the first text or handle, because from here on those are taken from streams
  // of their own. Their order among themselves still matters there.
  if (r2007) {
    io.BitSize();
    io.HandlesApart();
  }
  if (r2013) io.BLL(h.required_versions);
  io.BD(h.unknown_ratio1), io.BD(h.unknown_ratio2), io.BD(h.unknown_ratio3);
  io.BD(h.unknown_ratio4);
  io.TV(h.unit1), io.TV(h.unit2), io.TV(h.unit3), io.TV(h.unit4);
  io.BL(h.unknown_long1), io.BL(h.unknown_long2);
  if (r13_14) io.BS(h.unknown_short_r14);
  if (!r2004) io.H(h.current_vx, kPtr);
  io.B(h.dimaso), io.B(h.dimsho);
  if (r13_14) io.B(h.dimsav);
  io.B(h.plinegen), io.B(h.orthomode), io.B(h.regenmode), io.B(h.fillmode);
  io.B(h.qtextmode), io.B(h.psltscale), io.B(h.limcheck);
  if (r13_14) io.B(h.blipmode);
  if (r2004) io.B(h.unknown_bit_r2004);
  io.B(h.usrtimer), io.B(h.skpoly), io.B(h.angdir), io.B(h.splframe);
  // The comma puts both calls under the one condition; split into two statements, the second would
  // run for every version and shift the data. The other conditional lines with several calls rely
  // on this too.
  if (r13_14) io.B(h.attreq), io.B(h.attdia);
  io.B(h.mirrtext), io.B(h.worldview);
  if (r13_14) io.B(h.wireframe);
  io.B(h.tilemode), io.B(h.plimcheck), io.B(h.visretain);
  if (r13_14) io.B(h.delobj);
  io.B(h.dispsilh), io.B(h.pellipse);
  io.BS(h.proxygraphics);
  if (r13_14) io.BS(h.dragmode);
  io.BS(h.treedepth), io.BS(h.lunits), io.BS(h.luprec), io.BS(h.aunits), io.BS(h.auprec);
  if (r13_14) io.BS(h.osmode);
  io.BS(h.attmode);
  if (r13_14) io.BS(h.coords);
  io.BS(h.pdmode);
  if (r13_14) io.BS(h.pickstyle);
  // These longs sit between the shorts before and the user integers after, so the loop cannot be
  // moved to the other R2004 fields.
  if (r2004)
    for (std::uint32_t& u : h.unknown_longs_r2004) io.BL(u);
  for (std::uint16_t& u : h.useri) io.BS(u);
  io.BS(h.splinesegs), io.BS(h.surfu), io.BS(h.surfv), io.BS(h.surftype);
  io.BS(h.surftab1), io.BS(h.surftab2), io.BS(h.splinetype), io.BS(h.shadedge);
  io.BS(h.shadedif), io.BS(h.unitmode), io.BS(h.maxactvp), io.BS(h.isolines);
  io.BS(h.cmljust), io.BS(h.textqlty);
  io.BD(h.ltscale), io.BD(h.textsize), io.BD(h.tracewid), io.BD(h.sketchinc);
  io.BD(h.filletrad), io.BD(h.thickness), io.BD(h.angbase), io.BD(h.pdsize);
  io.BD(h.plinewid);
  for (double& u : h.userr) io.BD(u);
  io.BD(h.chamfera), io.BD(h.chamferb), io.BD(h.chamferc), io.BD(h.chamferd);
  io.BD(h.facetres), io.BD(h.cmlscale), io.BD(h.celtscale);
  io.TV(h.menu);
  JulianTimeField(io, h.tdcreate), JulianTimeField(io, h.tdupdate);
  // Three more longs separate the creation and update times from the two durations.
  if (r2004)
    for (std::uint32_t& u : h.unknown_dates_r2004) io.BL(u);
  JulianTimeField(io, h.tdindwg), JulianTimeField(io, h.tdusrtimer);
  Cmc(io, h.cecolor);
  // The seed is stored as a handle with the code for an object's own handle, not as a pointer,
  // since it refers to no object.
  io.H(h.handseed, RefCode::kSelf);
  io.H(h.clayer, kPtr), io.H(h.textstyle, kPtr), io.H(h.celtype, kPtr);
  // Falls between the current linetype and the dimension style, so later handles depend on this
  // test.
  if (r2007) io.H(h.cmaterial, kPtr);
  io.H(h.dimstyle, kPtr), io.H(h.cmlstyle, kPtr);
  if (r2000) io.BD(h.psvpscale);
  io.BD3(h.pinsbase), io.BD3(h.pextmin), io.BD3(h.pextmax);
  io.RD2(h.plimmin), io.RD2(h.plimmax);
  io.BD(h.pelevation);
  io.BD3(h.pucsorg), io.BD3(h.pucsxdir), io.BD3(h.pucsydir);
  io.H(h.pucsname, kPtr);
  // The orthographic part exists from R2000; before that only the UCS name follows its axes. Model
  // space below repeats the scheme.
  if (r2000) {
    io.H(h.pucsorthoref, kPtr);
    io.BS(h.pucsorthoview);
    io.H(h.pucsbase, kPtr);
    for (Vec3& p : h.pucsorg_views) io.BD3(p);
  }
  io.BD3(h.insbase), io.BD3(h.extmin), io.BD3(h.extmax);
  io.RD2(h.limmin), io.RD2(h.limmax);
  io.BD(h.elevation);
  io.BD3(h.ucsorg), io.BD3(h.ucsxdir), io.BD3(h.ucsydir);
  io.H(h.ucsname, kPtr);
  if (r2000) {
    io.H(h.ucsorthoref, kPtr);
    io.BS(h.ucsorthoview);
    io.H(h.ucsbase, kPtr);
    for (Vec3& p : h.ucsorg_views) io.BD3(p);
    // The two dimension texts share the R2000 condition of the block but are not part of the UCS.
    io.TV(h.dimpost), io.TV(h.dimapost);
  }
  // The list below is in R2000 order, which does not fit the dimension variables of earlier files,
  // so those versions are reported here before it is applied.
  if (r13_14) io.Unsupported("R13/R14 header dimension variables");
  io.BD(h.dimscale), io.BD(h.dimasz), io.BD(h.dimexo), io.BD(h.dimdli), io.BD(h.dimexe);
  io.BD(h.dimrnd), io.BD(h.dimdle), io.BD(h.dimtp), io.BD(h.dimtm);
  // Later versions insert their variables in the middle of the R2000 list, not after it, hence the
  // separate tests for the fill, arc symbol, fixed length and linetypes.
  if (r2007) {
    io.BD(h.dimfxl), io.BD(h.dimjogang), io.BS(h.dimtfill);
    Cmc(io, h.dimtfillclr);
  }
  io.B(h.dimtol), io.B(h.dimlim), io.B(h.dimtih), io.B(h.dimtoh), io.B(h.dimse1);
  io.B(h.dimse2);
  io.BS(h.dimtad), io.BS(h.dimzin), io.BS(h.dimazin);
  if (r2007) io.BS(h.dimarcsym);
  io.BD(h.dimtxt), io.BD(h.dimcen), io.BD(h.dimtsz), io.BD(h.dimaltf), io.BD(h.dimlfac);
  io.BD(h.dimtvp), io.BD(h.dimtfac), io.BD(h.dimgap);
  io.BD(h.dimaltrnd), io.B(h.dimalt), io.BS(h.dimaltd), io.B(h.dimtofl), io.B(h.dimsah);
  io.B(h.dimtix), io.B(h.dimsoxd);
  Cmc(io, h.dimclrd), Cmc(io, h.dimclre), Cmc(io, h.dimclrt);
  io.BS(h.dimadec), io.BS(h.dimdec), io.BS(h.dimtdec), io.BS(h.dimaltu), io.BS(h.dimalttd);
  io.BS(h.dimaunit), io.BS(h.dimfrac), io.BS(h.dimlunit), io.BS(h.dimdsep);
  io.BS(h.dimtmove), io.BS(h.dimjust), io.B(h.dimsd1), io.B(h.dimsd2), io.BS(h.dimtolj);
  io.BS(h.dimtzin), io.BS(h.dimaltz), io.BS(h.dimalttz), io.B(h.dimupt), io.BS(h.dimatfit);
  if (r2007) io.B(h.dimfxlon);
  // The two zero suppression factors are each followed by their suffix text; from R2007 that text
  // comes from the string stream.
  if (r2010) {
    io.B(h.dimtxtdirection), io.BD(h.dimaltmzf), io.TV(h.dimaltmzs);
    io.BD(h.dimmzf), io.TV(h.dimmzs);
  }
  io.H(h.dimtxsty, kPtr), io.H(h.dimldrblk, kPtr), io.H(h.dimblk, kPtr);
  io.H(h.dimblk1, kPtr), io.H(h.dimblk2, kPtr);
  if (r2007) io.H(h.dimltype, kPtr), io.H(h.dimltex1, kPtr), io.H(h.dimltex2, kPtr);
  io.BS(h.dimlwd), io.BS(h.dimlwe);
  io.H(h.block_control, kOwn), io.H(h.layer_control, kOwn), io.H(h.style_control, kOwn);
  io.H(h.ltype_control, kOwn), io.H(h.view_control, kOwn), io.H(h.ucs_control, kOwn);
  io.H(h.vport_control, kOwn), io.H(h.appid_control, kOwn);
  io.H(h.dimstyle_control, kOwn);
  // Before R2004 the list of controls has one more entry; later files go straight on to the
  // dictionaries.
  if (!r2004) io.H(h.vx_control, kOwn);
  // The group and multiline style dictionaries are pointers, while the named objects dictionary is
  // owned by the header itself.
  io.H(h.dict_group, kPtr), io.H(h.dict_mlinestyle, kPtr), io.H(h.dict_named_objects, kOwn);
  io.BS(h.tstackalign), io.BS(h.tstacksize);
  io.TV(h.hyperlinkbase), io.TV(h.stylesheet);
  io.H(h.dict_layouts, kPtr), io.H(h.dict_plotsettings, kPtr), io.H(h.dict_plotstyles, kPtr);
  if (r2004) io.H(h.dict_materials, kPtr), io.H(h.dict_colors, kPtr);
  if (r2007) io.H(h.dict_visualstyles, kPtr);
  if (r2013) io.H(h.unknown_handle_r2013, kPtr);
  // One long packs several settings. The default 0x1D | 0x200 | 0x800 | 0x2000 is 0x2A1D.
  io.BL(h.flags);
  io.BS(h.insunits), io.BS(h.cepsntype);
  // The test uses the value passed one line above, so cepsntype has to come first. With the
  // default 0 no handle is stored, and cpsnid must not be expected in the data.
  if (h.cepsntype == 3) io.H(h.cpsnid, kPtr);
  io.TV(h.fingerprint_guid), io.TV(h.version_guid);
  if (r2004) {
    // Single raw bytes here, not bit shorts, apart from the two colours.
    io.RC(h.sortents), io.RC(h.indexctl), io.RC(h.hidetext), io.RC(h.xclipframe);
    io.RC(h.dimassoc), io.RC(h.halogap), io.BS(h.obscuredcolor), io.BS(h.intersectioncolor);
    io.RC(h.obscuredltype), io.RC(h.intersectiondisplay);
    io.TV(h.projectname);
  }
  io.H(h.block_record_pspace, kPtr), io.H(h.block_record_mspace, kPtr);
  io.H(h.ltype_bylayer, kPtr), io.H(h.ltype_byblock, kPtr), io.H(h.ltype_continuous, kPtr);
  // This block comes after the block record and linetype handles and is the last one of the list
  // for R2007 and later.
  if (r2007) {
    io.B(h.cameradisplay);
    io.BL(h.unknown_long_r2007[0]), io.BL(h.unknown_long_r2007[1]), io.BD(h.unknown_double_r2007);
    io.BD(h.stepspersec), io.BD(h.stepsize), io.BD(h.dwfprec3d), io.BD(h.lenslength);
    io.BD(h.cameraheight), io.RC(h.solidhist), io.RC(h.showhist), io.BD(h.psolwidth);
    io.BD(h.psolheight), io.BD(h.loftang1), io.BD(h.loftang2), io.BD(h.loftmag1), io.BD(h.loftmag2);
    io.BS(h.loftparam), io.RC(h.loftnormals), io.BD(h.latitude), io.BD(h.longitude);
    io.BD(h.northdirection), io.BL(h.timezone), io.RC(h.lightglyphdisplay);
    io.RC(h.tilemodelightsynch), io.RC(h.dwfframe), io.RC(h.dgnframe), io.B(h.unknown_bit_r2007);
    Cmc(io, h.interferecolor);
    io.H(h.interfereobjvs, kPtr), io.H(h.interferevpvs, kPtr), io.H(h.dragvs, kPtr);
    io.RC(h.cshadow), io.BD(h.shadowplanelocation);
  }
  // Four shorts of no known meaning close the list up to R2000; later files are read as far as
  // their variables are known.
  if (!r2004)
    for (std::uint16_t& u : h.unknown_tail) io.BS(u);
}

}  // namespace vx::drawing::dwg
