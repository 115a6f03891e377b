// Preprocessing of shader sources: include expansion, the block of
// defines after the version line, and the translation to GLSL ES.
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include <GL/glew.h>

#include "sre/Log.hpp"
#include "sre/Renderer.hpp"
#include "sre/Shader.hpp"

namespace sre {

namespace {

// Splits at newlines and drops them. A final newline opens no extra empty line, while empty lines
// in between are kept, so that callers can count lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int lineNumberAt(const std::string& text, std::size_t position) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

}  // namespace

// Works line by line, so a directive that is found is replaced together with the rest of its line.
// Only the given source is scanned: a directive inside an included text is copied as it stands.
// Failures are added to errors and do not stop the expansion.
std::string expandIncludes(const std::string& source, std::vector<std::string>& errors, unsigned int shaderType) {
  // The directive alone has fifteen characters, so a text of fourteen cannot hold one.
  if (source.size() <= 14 || source.find("#pragma include") == std::string::npos) return source;
  const std::regex includePattern("#pragma\\s+include\\s+\"([^\"]*)\"");
  std::ostringstream out;
  int includesWritten = 0;
  int lineNumber = 1;
  for (const std::string& line : splitLines(source)) {
    std::smatch match;
    if (!std::regex_search(line, match, includePattern)) {
      out << line << '\n';
    } else {
      std::string includeName = match[1].str();
      std::string included = loadTextResource(includeName);
      // An empty resource counts as not found. The directive then stays in the output and no
      // number range is used up: the first include found starts at 10001, the second at 20001,
      // whatever failed in between.
      if (!included.empty()) {
        // Lines of the k-th include count from 10000 k + 10001, so that a
        // compiler message tells which text it is about.
        out << "#line " << 10000 * includesWritten + 10001 << '\n';
        out << included << '\n';
        out << "#line " << lineNumber << '\n';
        includesWritten++;
      } else {
        errors.push_back("0:" + std::to_string(lineNumber) + " cannot find include file " + includeName + "##" +
                         std::to_string(shaderType));
        out << line << '\n';
      }
    }
    lineNumber++;
  }
  return out.str();
}

std::string Shader::insertPreprocessorDefines(const std::string& source,
                                              const std::map<std::string, std::string>& specializationConstants,
                                              unsigned int shaderType) {
  std::string block = "#define SI_LIGHTS " + std::to_string(Renderer::instance->maxSceneLights) + "\n";
  switch (shaderType) {
    case GL_VERTEX_SHADER: block += "#define SI_VERTEX 1\n"; break;
    case GL_FRAGMENT_SHADER: block += "#define SI_FRAGMENT 1\n"; break;
    case GL_GEOMETRY_SHADER: block += "#define SI_GEOMETRY 1\n"; break;
    case GL_TESS_CONTROL_SHADER: block += "#define SI_TESS_CTRL 1\n"; break;
    case GL_TESS_EVALUATION_SHADER: block += "#define SI_TESS_EVAL 1\n"; break;
    default: LOG_WARNING("Unknown shader type"); break;
  }
  for (const auto& [key, value] : specializationConstants) block += "#define " + key + " " + value + "\n";
  const RenderInfo& info = renderInfo();
  if (info.framebufferSRGB) block += "#define SI_FRAMEBUFFER_SRGB 1\n";
  if (info.textureSamplerSRGB) block += "#define SI_TEX_SAMPLER_SRGB 1\n";
  if (info.fboDepthAttachment) block += "#define SI_FBO_DEPTH_ATTACHMENT 1\n";

  // The defines go after the last #version or #extension directive,
  // whichever comes later.
  std::size_t version = source.rfind("#version");
  std::size_t extension = source.rfind("#extension");
  std::size_t directive = std::string::npos;
  if (version != std::string::npos) directive = version;
  if (extension != std::string::npos && (directive == std::string::npos || extension > directive)) {
    directive = extension;
  }
  if (directive == std::string::npos) return block + "#line 1\n" + source;
  std::size_t lineEnd = source.find('\n', directive);
  if (lineEnd == std::string::npos) return source + "\n" + block;  // the directive is the whole rest
  block += "#line " + std::to_string(lineNumberAt(source, directive)) + "\n";
  return source.substr(0, lineEnd + 1) + block + source.substr(lineEnd + 1);
}

std::string Shader::precompile(const std::string& source, std::vector<std::string>& errors,
                               unsigned int shaderType) {
  // Includes are expanded first, so that directives they bring in are seen when the place of the
  // defines is chosen, and their declarations are translated for GLSL ES as well. The text is
  // returned even when errors were added.
  std::string text = expandIncludes(source, errors, shaderType);
  text = insertPreprocessorDefines(text, specializationConstants, shaderType);
  const RenderInfo& info = renderInfo();
  if (info.openGLES) {
    // Every stage but the vertex shader takes the fragment path.
    text = translateToGLSLES(text, shaderType == GL_VERTEX_SHADER, info.majorVersion < 3 ? 100 : 300);
  }
  return text;
}

std::string Shader::translateToGLSLES(std::string source, bool vertexShader, int version) {
  std::size_t versionPosition = source.find("#version 330");
  if (versionPosition != std::string::npos) {
    std::string replacement = "#version " + std::to_string(version) + (version > 100 ? " es" : "");
    source.replace(versionPosition, std::string("#version 330").size(), replacement);
  }
  // GLSL ES fragment shaders have no default precision for floats, so one is declared here. It
  // goes below the last extension line, since a declaration must not come before an extension
  // directive.
  if (!vertexShader) {
    std::size_t insertAt = std::string::npos;
    std::size_t extension = source.rfind("#extension");
    if (extension != std::string::npos) {
      insertAt = source.find('\n', extension);
    } else {
      insertAt = source.find('\n');
    }
    if (insertAt == std::string::npos) {
      LOG_ERROR("insertPrecisionPos invalid");
      insertAt = 0;
    }
    // The block goes in front of the newline that ends the chosen line, and that newline then ends
    // the closing line directive.
    source.insert(insertAt,
                  "\n#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
                  "    precision highp float;\n"
                  "    precision highp int;\n"
                  "    precision highp int;\n"
                  "#else\n"
                  "    precision mediump float;\n"
                  "    precision mediump int;\n"
                  "#endif\n"
                  "#line 2");
  }
  if (version != 100) return source;
  if (vertexShader) {
    // GLSL ES 1.00 has varying and attribute instead of out and in. Only a word that begins a line
    // is replaced, so parameters within a line keep their qualifiers.
    source = std::regex_replace(source, std::regex("\\n\\s*out\\b"), "\nvarying");
    source = std::regex_replace(source, std::regex("\\n\\s*in\\b"), "\nattribute");
  } else {
    // Version 1.00 writes the colour to a built-in variable, which must not be declared. So out
    // vec4 fragColor; becomes out vec4 gl_FragColor; and then a comment line.
    source = std::regex_replace(source, std::regex("\\bfragColor\\b"), "gl_FragColor");
    source = std::regex_replace(source, std::regex("\\n\\s*out\\b"), "\n// out");
    source = std::regex_replace(source, std::regex("\\n\\s*in\\b"), "\nvarying");
  }
  // GLSL ES 1.00 names the sampling function after the sampler type.
  std::map<std::string, std::string> samplers;
  const std::regex samplerPattern("\\s*uniform\\s+sampler([\\w]*)\\s+([\\w_]*)\\s*;.*");
  for (const std::string& line : splitLines(source)) {
    std::smatch match;
    // For uniform sampler2D tex; this stores the suffix 2D under the name tex, and the loop below
    // turns texture(tex, uv) into texture2D(tex, uv).
    if (std::regex_search(line, match, samplerPattern)) samplers[match[2].str()] = match[1].str();
  }
  for (const auto& [samplerName, suffix] : samplers) {
    // The comma after the name keeps tex from matching a call on tex2.
    std::regex call("texture\\s*\\(\\s*" + samplerName + "\\s*,");
    source = std::regex_replace(source, call, "texture" + suffix + "(" + samplerName + ",");
  }
  return source;
}

}  // namespace sre
