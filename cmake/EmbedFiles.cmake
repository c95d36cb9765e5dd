# Run as a script: cmake -DOUTPUT=file.cpp -DNAMESPACE=ns -DFUNCTION=Name
#   -DFILES="name1=path1;name2=path2" -P EmbedFiles.cmake
# Writes a C++ source that defines `std::string_view ns::Name(std::string_view
# name)`: the bytes of the file embedded under that name, or an empty view.
# The program then carries its data files inside itself, on every platform,
# without a resource system of a toolkit's.
set(body "")
set(table "")
set(index 0)
foreach(entry ${FILES})
    string(FIND "${entry}" "=" equals)
    string(SUBSTRING "${entry}" 0 ${equals} name)
    math(EXPR start "${equals} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND body "const char file${index}[] = {${bytes} 0};\n")
    string(APPEND table "    {\"${name}\", std::string_view(file${index}, ${size})},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by cmake/EmbedFiles.cmake; do not edit.
#include <string_view>

namespace ${NAMESPACE} {

namespace {
${body}
struct NamedFile {
    std::string_view name;
    std::string_view bytes;
};
const NamedFile files[] = {
${table}};
} // namespace

std::string_view ${FUNCTION}(std::string_view name)
{
    for (const NamedFile& file : files)
        if (file.name == name)
            return file.bytes;
    return {};
}

} // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
