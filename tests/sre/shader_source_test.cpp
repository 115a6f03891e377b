// Include expansion and the resource lookup, which need no OpenGL.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "sre/Shader.hpp"

TEST(ShaderSource, IncludesAreFramedByLineDirectives) {
  std::vector<std::string> errors;
  std::string source =
      "#version 330\n"
      "#pragma include \"sre_utils_incl.glsl\"\n"
      "int a;\n"
      "#pragma include \"sre_utils_incl.glsl\"\n"
      "int b;";
  std::string utils = sre::loadTextResource("sre_utils_incl.glsl");
  // The first include is numbered from 10001 and the second from 20001, so a line number in a
  // compiler message tells which include it belongs to. After each one, #line returns to the line
  // of the directive itself, here 2 and 4. The last line gains a newline that the source lacks.
  std::string expected = "#version 330\n#line 10001\n" + utils + "\n#line 2\nint a;\n#line 20001\n" + utils +
                         "\n#line 4\nint b;\n";
  EXPECT_EQ(sre::expandIncludes(source, errors, 35633), expected);
  EXPECT_TRUE(errors.empty());
}

TEST(ShaderSource, AMissingIncludeIsAnErrorEntryAndStaysInTheText) {
  std::vector<std::string> errors;
  std::string source = "#version 330\nint a;\n  #pragma include \"nowhere.glsl\"\n";
  EXPECT_EQ(sre::expandIncludes(source, errors, 35632), source);
  ASSERT_EQ(errors.size(), 1u);
  // The entry holds the line of the directive, 3, then the file name, and after ## the stage
  // number given as third argument.
  EXPECT_EQ(errors[0], "0:3 cannot find include file nowhere.glsl##35632");
}

TEST(ShaderSource, DirectivesWithSeveralBlanksNeedOneOrdinaryDirective) {
  std::vector<std::string> errors;
  std::string spaced = "#version 330\n#pragma   include \"sre_utils_incl.glsl\"\n";
  // Expansion starts only if the text contains the directive with a single blank somewhere. Even a
  // comment is enough, and then the spaced directive is expanded too.
  EXPECT_EQ(sre::expandIncludes(spaced, errors, 35633), spaced);
  std::string both = spaced + "// #pragma include is the form\n";
  EXPECT_NE(sre::expandIncludes(both, errors, 35633).find("#line 10001"), std::string::npos);
}

TEST(ShaderSource, AFileOverridesTheBuiltInText) {
  EXPECT_EQ(sre::loadTextResource("standard_phong_vert.glsl"),
            sre::loadTextResource("standard_blinn_phong_vert.glsl"));
  EXPECT_EQ(sre::loadTextResource("unlit_frag.glsl").rfind("#version 330", 0), 0u);
  // An unknown name gives an empty string without an error, the same result as an empty file.
  EXPECT_EQ(sre::loadTextResource("no_such_resource.glsl"), "");
  { std::ofstream("unlit_frag.glsl") << ""; }  // an empty file wins over the built-in text
  // The block above closes the file before this lookup reads it.
  EXPECT_EQ(sre::loadTextResource("unlit_frag.glsl"), "");
  // Memory passes over the file on disk and reaches the built-in text.
  EXPECT_NE(sre::loadTextResource("unlit_frag.glsl", sre::ResourceSource::Memory), "");
  // Left in place, the empty file would hide the built-in shader from later lookups in this
  // directory.
  std::remove("unlit_frag.glsl");
}

TEST(ShaderSource, TranslationToGlslEsOneHundred) {
  std::string fragment =
      "#version 330\nuniform sampler2D tex;\nuniform samplerCube sky;\nin vec2 vUV;\nout vec4 fragColor;\n"
      "void main(){ fragColor = texture(tex, vUV) + texture( sky ,vec3(1)); }\n";
  std::string es = sre::Shader::translateToGLSLES(fragment, false, 100);
  EXPECT_EQ(es.rfind("#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH", 0), 0u) << es;
  // GLSL ES 1.00 has no overloaded texture(), so the declared sampler type selects the function:
  // tex is a sampler2D and sky a samplerCube.
  EXPECT_NE(es.find("gl_FragColor = texture2D(tex, vUV) + textureCube(sky,vec3(1))"), std::string::npos) << es;
  // The output is renamed to the built-in gl_FragColor, which must not be declared, so its
  // declaration becomes a comment.
  EXPECT_NE(es.find("\n// out vec4 gl_FragColor;"), std::string::npos) << es;
  EXPECT_NE(es.find("\nvarying vec2 vUV;"), std::string::npos) << es;
  // Version 300 es still has in and out, so only the version line changes.
  std::string vertex = sre::Shader::translateToGLSLES("#version 330\nin vec3 position;\nout vec2 vUV;\n", true, 300);
  EXPECT_EQ(vertex, "#version 300 es\nin vec3 position;\nout vec2 vUV;\n");
}
