#pragma once
// The typical panel job of the benchmarks: a cabinet side with pin rows, hinge plates, a groove,
// edge bores and a bore, through a small template library.

namespace vx::bench {

inline constexpr const char* kLibrary = R"([BORE]
FO,9,{X-D/2},{Y-D/2},{X+D/2},{Y+D/2}
[EDGEBORE]
FO,12,{X-D/2},{Y-D/2},{X+D/2},{Y+D/2}
[PINROW5]
FO,9,{X-2.5},{Y-2.5},{X+2.5},{Y+2.5}
FO,9,{X+32-2.5},{Y-2.5},{X+32+2.5},{Y+2.5}
FO,9,{X+64-2.5},{Y-2.5},{X+64+2.5},{Y+2.5}
FO,9,{X+96-2.5},{Y-2.5},{X+96+2.5},{Y+2.5}
FO,9,{X+128-2.5},{Y-2.5},{X+128+2.5},{Y+2.5}
QX,{X},{Y}
QY,{X},{Y}
[HINGEPLATE]
FO,9,{X-2.5},{Y-16-2.5},{X+2.5},{Y-16+2.5}
FO,9,{X-2.5},{Y+16-2.5},{X+2.5},{Y+16+2.5}
[GROOVE]
BX,3,0,{Y},{TOTX},{Y+W}
LI,3;1;0,0,{Y+W/2},{TOTX},{Y+W/2}
QY,{TOTX},{Y}
[HEADER]
TX,{TOTX} x {TOTY} x {TOTZ} mm,0,{TOTY+40}
QX,{TOTX},0
QY,{TOTX},{TOTY}
[ORIGIN]
1
2,X-
)";

inline constexpr const char* kJob =
    "I,Side,720,560,18,S   // a cabinet side\r\n"
    "1,PINROW5,X=69,Y=37\r\n1,PINROW5,X=229,Y=37\r\n1,PINROW5,X=69,Y=523\r\n1,PINROW5,X=229,Y=523\r\n"
    "2,PINROW5,X=69,Y=37\r\n2,PINROW5,X=229,Y=37\r\n2,PINROW5,X=69,Y=523\r\n2,PINROW5,X=229,Y=523\r\n"
    "1,HINGEPLATE,X=100,Y=37\r\n1,HINGEPLATE,X=620,Y=37\r\n1,GROOVE,Y=540,W=8\r\n"
    "3,EDGEBORE,X=9,Y=37,D=8\r\n3,EDGEBORE,X=9,Y=523,D=8\r\n4,EDGEBORE,X=9,Y=37,D=8\r\n"
    "4,EDGEBORE,X=9,Y=523,D=8\r\n5,EDGEBORE,X=50,Y=9,D=8\r\n5,EDGEBORE,X=670,Y=9,D=8\r\n"
    "6,EDGEBORE,X=50,Y=9,D=8\r\n6,EDGEBORE,X=670,Y=9,D=8\r\n1,BORE,X=360,Y=280,D=35\r\n";

}  // namespace vx::bench
