#include "render/retained_program.h"

// Line for line the ARB program: R1 the normal texel, R0 the light term,
// R2 the eye term, then the colour texel scaled by 1 - (n.L + n.E).
const char retainedProgramText[] =
    "#version 150 compatibility\n"
    "#extension GL_ARB_gpu_shader5 : require\n"
    "uniform sampler2DArray colourLayers;\n"
    "uniform sampler2DArray normalLayers;\n"
    "uniform int firstLayer;\n"
    "int nearest(float bit) { return int(floor(bit + 0.5)); }\n"
    "void main() {\n"
    "  ivec4 bits = ivec4(floor(gl_TexCoord[3] + vec4(0.5)));\n"
    "  int building = bits.x + 2 * bits.y + 4 * bits.z + 8 * bits.w;\n"
    "  float layer = float(firstLayer + 2 * building + nearest(gl_TexCoord[0].p));\n"
    "  precise vec3 r1 = texture(normalLayers, vec3(gl_TexCoord[1].xy, layer)).xyz;\n"
    "  r1 = r1 + vec3(-0.5);\n"
    "  r1 = r1 * vec3(-2.0);\n"
    "  precise vec3 r0 = gl_Color.xyz + vec3(-0.5);\n"
    "  r0 = r0 * r1;\n"
    "  precise vec3 r2 = gl_TexCoord[2].xyz + vec3(-0.5);\n"
    "  r2 = r1 * r2;\n"
    "  precise float lit = dot(r0, vec3(2.0));\n"
    "  precise float seen = dot(r2, vec3(2.0));\n"
    "  precise float sum = lit + seen;\n"
    "  precise vec3 colour = texture(colourLayers, vec3(gl_TexCoord[0].xy, layer)).xyz;\n"
    "  precise float shade = -sum + 1.0;\n"
    "  gl_FragColor = vec4(shade * colour, 1.0);\n"
    "}\n";
