// quantivo._native: the C++ pipeline for Python. Conversions between Python
// and C++ values live here; every call into the pipeline goes through
// ExtractorAdapter, with the GIL released while it works.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "pipeline/parsed_sentence.h"
#include "python/extractor_adapter.h"

namespace py = pybind11;
using quantivo::python::ExtractorAdapter;

namespace {

// A str becomes UTF-8 (lone surrogates pass through and are then refused by
// the pipeline with its own message); bytes are taken as they are.
std::string utf8_argument(const py::handle& value, const char* name) {
  if (PyUnicode_Check(value.ptr())) {
    // The encoder returns a new reference, so it is stolen rather than borrowed; borrowing would
    // add a count that nobody drops and leak the bytes object.
    py::bytes encoded = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(value.ptr(), "utf-8", "surrogatepass"));
    // A null result means Python has already set its error; error_already_set takes up that
    // pending error and carries it through the C++ frames.
    if (!encoded) throw py::error_already_set();
    return std::string(encoded);
  }
  // Here the caller keeps its own reference, so the object is borrowed. The std::string is a copy
  // by length, NUL bytes included, and so stays usable once the GIL is released.
  if (PyBytes_Check(value.ptr())) return std::string(py::reinterpret_borrow<py::bytes>(value));
  throw py::type_error(std::string(name) + " must be str or bytes, not " +
                       std::string(py::str(value.get_type().attr("__name__"))));
}

// JSON values as Python values: integers stay int, reals float, member
// order is kept.
py::object to_python(const nlohmann::ordered_json& value) {
  // Works recursively: arrays and objects convert their elements through this same function,
  // scalars end the descent. It creates Python objects throughout, so the GIL must be held.
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
      return py::none();
    case nlohmann::ordered_json::value_t::boolean:
      return py::bool_(value.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
      return py::int_(value.get<std::int64_t>());
    // Unsigned numbers have their own case because values above the int64 maximum, such as
    // 18446744073709551615, would turn negative if read as int64.
    case nlohmann::ordered_json::value_t::number_unsigned:
      return py::int_(value.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
      return py::float_(value.get<double>());
    case nlohmann::ordered_json::value_t::string:
      return py::str(value.get_ref<const std::string&>());
    case nlohmann::ordered_json::value_t::array: {
      py::list list;
      for (const auto& element : value) list.append(to_python(element));
      return list;
    }
    case nlohmann::ordered_json::value_t::object: {
      py::dict dict;
      for (const auto& [key, member] : value.items()) dict[py::str(key)] = to_python(member);
      return dict;
    }
    // nlohmann's remaining kinds, binary and discarded, end up here; neither can come from a plain
    // JSON text.
    default:
      throw py::type_error("a record holds a value that has no Python form");
  }
}

// Runs in three steps that must keep their order: copy the arguments into C++ strings, work on
// them without the GIL, then build the Python result with the GIL held again.
py::list extract(const ExtractorAdapter& adapter, const py::handle& content,
                 const py::handle& title, const std::string& format) {
  if (format != "html" && format != "text") {
    throw py::value_error("format must be 'html' or 'text', not '" + format + "'");
  }
  const std::string content_text = utf8_argument(content, "content");
  std::optional<std::string> title_text;
  // None leaves the optional empty, meaning no title at all; an empty str becomes a title that is
  // present but has no characters. The adapter receives the two as different arguments.
  if (!title.is_none()) title_text = utf8_argument(title, "title");
  // Declared outside the block below so that the records outlive the release of the GIL and can be
  // converted after it.
  std::vector<nlohmann::ordered_json> records;
  {
    // The destructor takes the GIL back at the closing brace, also when the call throws, so the
    // exception translator can use the Python API. Nothing inside this block may touch a Python
    // object. The adapter gets views of content_text and title_text, which therefore have to live
    // until it returns.
    py::gil_scoped_release release;
    records = adapter.extract(content_text, title_text, format == "html");
  }
  py::list result;
  for (const auto& record : records) result.append(to_python(record));
  return result;
}

// (sentences, unparsed): each sentence {"text", "start", "end", "tokens"},
// each token in the one token form (pipeline/parsed_sentence.h).
py::tuple parse(const ExtractorAdapter& adapter, const py::handle& text) {
  const std::string input = utf8_argument(text, "text");
  // Plain C++ data, filled without the GIL; the dicts are built from it only after the block has
  // ended.
  quantivo::ParsedText parsed;
  {
    py::gil_scoped_release release;
    parsed = adapter.parse(input);
  }
  py::list sentences;
  for (const auto& sentence : parsed.sentences) {
    py::list tokens;
    // Tokens take the detour over token_json so that their keys are defined in one place and not
    // again in the binding.
    for (const auto& token : sentence.tokens) tokens.append(to_python(quantivo::token_json(token)));
    py::dict entry;
    entry["text"] = sentence.text;
    entry["start"] = sentence.range.start;
    entry["end"] = sentence.range.end;
    entry["tokens"] = std::move(tokens);
    sentences.append(std::move(entry));
  }
  return py::make_tuple(std::move(sentences), parsed.unparsed_sentences);
}

py::str article_text(const ExtractorAdapter& adapter, const py::handle& content,
                     const py::handle& title, const std::string& format) {
  // Checked before the arguments are converted, so a wrong format is reported first, even when
  // content has a wrong type too. The accepted names must stay the same as in extract(), since
  // offsets only fit a text made with the same format.
  if (format != "html" && format != "text") {
    throw py::value_error("format must be 'html' or 'text', not '" + format + "'");
  }
  const std::string content_text = utf8_argument(content, "content");
  std::optional<std::string> title_text;
  if (!title.is_none()) title_text = utf8_argument(title, "title");
  std::string text;
  {
    py::gil_scoped_release release;
    text = adapter.article_text(content_text, title_text, format == "html");
  }
  return py::str(text);
}

// Tells two kinds of nothing apart: a blank line gives None, while an article whose vector of
// lines is empty gives an empty list. Callers that test only for truth lose that difference.
py::object record_lines(const ExtractorAdapter& adapter, const py::handle& line) {
  const std::string input = utf8_argument(line, "line");
  std::optional<std::vector<std::string>> lines;
  {
    py::gil_scoped_release release;
    lines = adapter.record_lines(input);
  }
  if (!lines) return py::none();
  py::list result;
  for (const auto& text : *lines) result.append(py::str(text));
  return result;
}

// The pipeline's messages may quote bytes of a bad input that are not UTF-8;
// those become U+FFFD rather than losing the whole message.
void raise_with_message(PyObject* type, const char* what) {
  // The decoder returns a new reference that this function owns. strlen is enough for the length
  // because what() is a NUL-terminated string.
  PyObject* message =
      PyUnicode_DecodeUTF8(what, static_cast<Py_ssize_t>(std::strlen(what)), "replace");
  // PyErr_SetObject takes a reference of its own, so ours must still be dropped afterwards. The X
  // form of the decref also accepts a null pointer, which the decoder returns when it fails.
  PyErr_SetObject(type, message);
  Py_XDECREF(message);
}

// The order of the handlers matters: pybind11's builtin_exception derives from std::runtime_error,
// so without the first handler a py::value_error for a bad format would reach Python as
// RuntimeError. An exception that matches none of the handlers leaves this function, and pybind11
// offers it to the next translator.
void translate_exception(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const py::builtin_exception&) {
    throw;  // pybind11's own, raised by the binding
  } catch (const std::invalid_argument& failure) {
    raise_with_message(PyExc_ValueError, failure.what());
  } catch (const std::runtime_error& failure) {
    raise_with_message(PyExc_RuntimeError, failure.what());
  }
}

}  // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "The C++ pipeline of quantivo; use it through the package quantivo.";
  // Registered as local, so it applies to functions of this module and leaves the exceptions of
  // other pybind11 modules in the same process alone.
  py::register_local_exception_translator(&translate_exception);
  module.attr("__version__") = QUANTIVO_VERSION;
  py::list keys;
  for (const auto& key : quantivo::python::record_keys()) keys.append(key);
  // Turned into a tuple so that Python code cannot change the shared key list in place.
  module.attr("RECORD_KEYS") = py::tuple(keys);

  py::class_<ExtractorAdapter>(module, "Extractor",
                               R"(Finds statements of relative change in German articles.

Loads the German model once; one Extractor serves any number of articles and
threads. model_dir names a model folder; None finds the shipped model as the
browser host does ($QUANTIVO_HOME/models/de, beside the program, the source
tree). Raises RuntimeError with the reason when the model cannot be loaded.)")
      .def(py::init([](const std::optional<std::string>& model_dir) {
             // By now model_dir is a C++ value, so loading can run without the GIL and other
             // Python threads go on meanwhile. None becomes the empty string, which the adapter
             // reads as the default lookup. pybind11 takes ownership of the returned pointer.
             py::gil_scoped_release release;
             return new ExtractorAdapter(model_dir.value_or(""));
           }),
           py::arg("model_dir") = py::none())
      .def_property_readonly("model_dir", &ExtractorAdapter::model_dir,
                             "The folder the model was loaded from.")
      .def("extract", &extract, py::arg("content"), py::arg("title") = py::none(), py::kw_only(),
           py::arg("format") = "html",
           R"(The records of one article, as a list of dicts with a fixed set of keys.

Every record has every key of quantivo.RECORD_KEYS: the browser host's
values, None for one the host leaves out or sends empty, and where the
record stands (sentence_start/_end, percent_start/_end, change_start/_end:
character offsets in article_text() of the same arguments). content is the
article's HTML (format="html": cut at <br>, <p> and heading tags and turned
into text as the host does) or plain text (format="text": paragraphs at
blank lines, as quantivo-extract reads a "text" member). The title, when
given, is analysed first. str or UTF-8 bytes; ValueError when they are not
valid UTF-8.)")
      .def("article_text", &article_text, py::arg("content"), py::arg("title") = py::none(),
           py::kw_only(), py::arg("format") = "html",
           R"(The text the offsets of extract()'s records count in.

HTML: the plain texts the title and content are cut into, joined by a blank
line ("\n\n"). Plain text: the content as given, after the title and "\n\n"
when a title is given.)")
      .def("_parse", &parse, py::arg("text"),
           "(sentences, unparsed): the parsed sentences as dicts; see quantivo.Extractor.parse.")
      .def("record_lines", &record_lines, py::arg("line"),
           R"(The output lines of one JSON Lines article ({"id": ..., "text" or "html": ...}),
exactly as quantivo-extract writes them, without line ends; None for a blank
line (no article). ValueError saying what is wrong with a bad line.)")
      .def("__repr__", [](const ExtractorAdapter& adapter) {
        // The folder goes through Python's own repr, which adds the quotes and escapes quotes or
        // backslashes in the path.
        return "quantivo.Extractor(model_dir=" +
               std::string(py::repr(py::str(adapter.model_dir()))) + ")";
      });
}
