# cmake-lint's settings for scripts/check-format.sh. The CMake files are
# linted, not reformatted: lines up to 100 characters, two-space indents.
with section("format"):
    line_width = 100
    tab_size = 2

with section("lint"):
    # Lower-case local variables and loop names are this project's style; functions say
    # what they do in the comment above them; "foreach(i RANGE n)" is read as a missing
    # argument.
    disabled_codes = ["C0103", "C0111", "E1120"]
