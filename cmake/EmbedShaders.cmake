# cmake -DOUTPUT=file.cpp -DSHADER_DIR=src/shaders -P EmbedShaders.cmake
# Writes one C++ file that holds every shader source of SHADER_DIR as a raw string, looked up by file name.
file(GLOB SOURCES ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
list(SORT SOURCES)
set(body "")
foreach(source ${SOURCES})
  get_filename_component(name ${source} NAME)
  file(READ ${source} text)
  string(APPEND body "    {\"${name}\", R\"hp_shader(${text})hp_shader\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from src/shaders by cmake/EmbedShaders.cmake; do not edit.
#include <string_view>
#include <utility>

namespace hp::shaders::detail {

extern const std::pair<std::string_view, std::string_view> kEmbedded[];
extern const int kEmbeddedCount;

const std::pair<std::string_view, std::string_view> kEmbedded[] = {
${body}    {\"\", \"\"},
};
const int kEmbeddedCount = static_cast<int>(sizeof(kEmbedded) / sizeof(kEmbedded[0])) - 1;

}  // namespace hp::shaders::detail
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
