#!/usr/bin/env python3
"""Finds targets that would not configure, compile or link on Windows or macOS.

Walks the project's CMake files as CMake would on each platform, following add_subdirectory,
include() of project files, if/elseif/else/endif and return(), with the platform's own facts
(CMAKE_SYSTEM_NAME, WIN32, APPLE, UNIX, MSVC); every other condition counts as "could be
either", so both of its branches are taken. It then checks what is reachable there:
  - no target links a library that exists on Linux only (X11, ALSA, lilv, libdl);
  - no project source of a reachable target includes a header of those libraries or a POSIX-only
    header outside a preprocessor conditional.
Anything it reports must be put behind a named platform guard (in CMake, or #if in the source).

Usage: platform_audit.py [SOURCE_DIR]   (exit status 1 when something is found)
       platform_audit.py --self-test
"""

import os
import re
import sys
import tempfile

PLATFORMS = {
    "Windows": {"CMAKE_SYSTEM_NAME": "Windows", "WIN32": True, "APPLE": False, "UNIX": False, "MSVC": None},
    "Darwin": {"CMAKE_SYSTEM_NAME": "Darwin", "WIN32": False, "APPLE": True, "UNIX": True, "MSVC": False},
}

LINUX_ONLY_LIBRARIES = {"X11", "Xext", "Xrandr", "Xinerama", "Xcursor", "asound", "lilv-0", "dl", "rt"}
LINUX_ONLY_HEADERS = re.compile(
    r"#\s*include\s*<(X11/|alsa/|lilv/|lv2/|dlfcn\.h|unistd\.h|sys/|pwd\.h|malloc\.h|link\.h|execinfo\.h|"
    r"spawn\.h|poll\.h|dirent\.h|termios\.h|signal\.h|semaphore\.h)")
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp", ".mm")


def tokenize_commands(text):
    """Yields (name, argument text, line) for each CMake command, comments removed."""
    text = re.sub(r"#\[(=*)\[.*?\]\1\]", "", text, flags=re.S)  # bracket comments
    lines = []
    for line in text.split("\n"):
        out, quoted = [], False
        for i, ch in enumerate(line):
            if ch == '"' and (i == 0 or line[i - 1] != "\\"):
                quoted = not quoted
            if ch == "#" and not quoted:
                break
            out.append(ch)
        lines.append("".join(out))
    text = "\n".join(lines)
    pos = 0
    pattern = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
    while True:
        m = pattern.search(text, pos)
        if not m:
            return
        depth, i, quoted = 1, m.end(), False
        while i < len(text) and depth:
            ch = text[i]
            if ch == '"' and text[i - 1] != "\\":
                quoted = not quoted
            elif not quoted and ch == "(":
                depth += 1
            elif not quoted and ch == ")":
                depth -= 1
            i += 1
        yield m.group(1).lower(), text[m.end():i - 1], text.count("\n", 0, m.start()) + 1
        pos = i


def split_arguments(args):
    return [a.strip('"') for a in re.findall(r'"[^"]*"|[^\s()]+|[()]', args)]


def evaluate(tokens, facts):
    """Three-valued evaluation of an if() condition: True, False or None (could be either)."""
    tokens = list(tokens)

    def atom():
        if not tokens:
            return None
        t = tokens.pop(0)
        if t == "(":
            value = disjunction()
            if tokens and tokens[0] == ")":
                tokens.pop(0)
            return value
        if t == "NOT":
            value = atom()
            return None if value is None else not value
        if tokens and tokens[0] in ("STREQUAL", "MATCHES", "EQUAL", "VERSION_LESS", "VERSION_GREATER", "IN_LIST"):
            op = tokens.pop(0)
            right = tokens.pop(0) if tokens else ""
            left = t.strip("${}")
            if left == "CMAKE_SYSTEM_NAME" and op in ("STREQUAL", "MATCHES"):
                return bool(re.search(right, facts["CMAKE_SYSTEM_NAME"])) if op == "MATCHES" else right == facts["CMAKE_SYSTEM_NAME"]
            return None
        if t in ("TARGET", "EXISTS", "DEFINED", "COMMAND", "IS_DIRECTORY") and tokens:
            tokens.pop(0)
            return None
        return facts.get(t.strip("${}"), None)

    def conjunction():
        value = atom()
        while tokens and tokens[0] == "AND":
            tokens.pop(0)
            other = atom()
            value = False if (value is False or other is False) else (None if None in (value, other) else True)
        return value

    def disjunction():
        value = conjunction()
        while tokens and tokens[0] == "OR":
            tokens.pop(0)
            other = conjunction()
            value = True if (value is True or other is True) else (None if None in (value, other) else False)
        return value

    return disjunction()


class Walker:
    def __init__(self, root, facts):
        self.root = root
        self.facts = facts
        self.targets = {}  # name -> (directory, [sources])
        self.links = []  # (file, line, target, library)
        self.functions = {}

    def walk_directory(self, directory):
        path = os.path.join(directory, "CMakeLists.txt")
        if os.path.exists(path):
            self.run_file(path, directory)

    def run_file(self, path, directory):
        with open(path, encoding="utf-8", errors="replace") as f:
            commands = list(tokenize_commands(f.read()))
        self.run(commands, path, directory)

    def run(self, commands, path, directory):
        # Each open if: [any branch taken for sure, this branch's value]
        stack = []
        i = 0
        while i < len(commands):
            name, args, line = commands[i]
            i += 1
            if name in ("function", "macro"):
                fname = split_arguments(args)[0].lower()
                body, depth = [], 1
                while i < len(commands) and depth:
                    if commands[i][0] in ("function", "macro"):
                        depth += 1
                    elif commands[i][0] in ("endfunction", "endmacro"):
                        depth -= 1
                    if depth:
                        body.append(commands[i])
                    i += 1
                self.functions[fname] = body
                continue
            if name == "if":
                value = evaluate(split_arguments(args), self.facts)
                stack.append([value is True, value])
                continue
            if name == "elseif":
                taken, _ = stack[-1]
                value = False if taken else evaluate(split_arguments(args), self.facts)
                stack[-1] = [taken or value is True, value]
                continue
            if name == "else":
                taken, _ = stack[-1]
                stack[-1] = [True, False if taken else None]
                continue
            if name == "endif":
                stack.pop()
                continue
            if any(value is False for _, value in stack):
                continue
            certain = all(value is True for _, value in stack)
            arguments = split_arguments(args)
            if name == "return" and certain:
                return
            if name == "add_subdirectory" and arguments:
                sub = arguments[0]
                if "${" not in sub:
                    self.walk_directory(os.path.normpath(os.path.join(directory, sub)))
            elif name == "include" and arguments and arguments[0] != "GoogleTest":
                candidate = os.path.join(directory, arguments[0])
                if not os.path.isfile(candidate):  # a module from the project's cmake/ folder
                    candidate = os.path.join(self.root, "cmake", arguments[0] + ".cmake")
                if os.path.isfile(candidate):
                    self.run_file(candidate, directory)
            elif name in ("add_executable", "add_library") and arguments:
                sources = [os.path.normpath(os.path.join(directory, a)) for a in arguments[1:]
                           if a.endswith(SOURCE_SUFFIXES) and "${" not in a and "$<" not in a]
                self.targets.setdefault(arguments[0], (directory, []))[1].extend(sources)
            elif name == "target_sources" and arguments:
                sources = [os.path.normpath(os.path.join(directory, a)) for a in arguments[1:]
                           if a.endswith(SOURCE_SUFFIXES) and "${" not in a and "$<" not in a]
                self.targets.setdefault(arguments[0], (directory, []))[1].extend(sources)
            elif name == "target_link_libraries" and arguments:
                for lib in arguments[1:]:
                    if lib in LINUX_ONLY_LIBRARIES:
                        self.links.append((path, line, arguments[0], lib))
            elif name in self.functions:
                # A project function: its body's commands, with ${target} etc. left unresolved
                # except for the first argument, which is the target name in ours.
                rest = " ".join(arguments[1:])
                body = [(n, (a.replace("${target}", arguments[0]) if arguments else a).replace("${ARGN}", rest), line)
                        for n, a, _ in self.functions[name]]
                self.run(body, path, directory)


def unguarded_includes(path):
    """Lines of a source that include a Linux-only header outside any #if."""
    found, depth = [], 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if re.match(r"#\s*if", stripped):
                depth += 1
            elif re.match(r"#\s*endif", stripped):
                depth -= 1
            elif depth == 0 and LINUX_ONLY_HEADERS.match(stripped):
                found.append((number, stripped))
    return found


def audit(root):
    problems = []
    for platform, facts in PLATFORMS.items():
        walker = Walker(root, facts)
        walker.walk_directory(root)
        for path, line, target, lib in walker.links:
            problems.append(f"{platform}: {os.path.relpath(path, root)}:{line}: {target} links {lib}")
        for target, (_, sources) in sorted(walker.targets.items()):
            for source in sorted(set(sources)):
                if not os.path.isfile(source) or not source.startswith(root):
                    continue
                for number, text in unguarded_includes(source):
                    problems.append(f"{platform}: {os.path.relpath(source, root)}:{number}: {text} (in {target})")
    return problems


def self_test():
    cases = {
        "unguarded": ('add_executable(win main.cpp)\ntarget_link_libraries(win PRIVATE X11)\n',
                      "#include <X11/Xlib.h>\n", 4),
        "guarded in CMake": ('if(CMAKE_SYSTEM_NAME STREQUAL "Linux")\n  add_executable(win main.cpp)\n'
                             '  target_link_libraries(win PRIVATE X11)\nendif()\n', "#include <X11/Xlib.h>\n", 0),
        "return before": ('if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")\n  return()\nendif()\n'
                          'add_executable(win main.cpp)\ntarget_link_libraries(win PRIVATE X11)\n',
                          "#include <X11/Xlib.h>\n", 0),
        "guarded in source": ('add_executable(win main.cpp)\n', "#ifndef _WIN32\n#include <unistd.h>\n#endif\n", 0),
        "unknown option": ('if(SOME_OPTION)\n  add_executable(win main.cpp)\nendif()\n', "#include <dlfcn.h>\n", 2),
    }
    failures = 0
    for name, (cmake, source, expected) in cases.items():
        with tempfile.TemporaryDirectory() as tree:
            with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
                f.write(cmake)
            with open(os.path.join(tree, "main.cpp"), "w") as f:
                f.write(source)
            got = len(audit(tree))
            if got != expected:
                print(f"self-test '{name}': {got} findings, expected {expected}")
                failures += 1
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = audit(root)
    for p in problems:
        print(p)
    print(f"platform audit: {len(problems)} finding(s) for Windows and macOS")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
