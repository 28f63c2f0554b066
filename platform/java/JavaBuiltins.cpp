/*
 * Builds the definitions of three Java library classes and registers them with the given bridge.
 * Constructors and newInstance wrap a shared native object under the Java class name; map methods
 * get it back from the receiver, and array functions get it from their first argument. Bad input
 * is reported by throwing JavaException, which JavaBridge turns into error text, so these
 * functions must be called through the bridge.
 */
#include "platform/java/JavaBuiltins.h"

#include <memory>

#include "platform/java/JavaBridge.h"

namespace platform {
namespace {

constexpr const char* kHashMap = "java.util.HashMap";
constexpr const char* kString = "java.lang.String";
constexpr const char* kArray = "java.lang.reflect.Array";

// native gives null when the object holds something else, which is reported the way Java reports a
// failed cast. The reference is valid only while the object keeps its map alive.
JavaMap& MapOf(JavaObject& self) {
  JavaMap* map = self.native<JavaMap>();
  if (!map) throw JavaException("not a HashMap", "java.lang.ClassCastException");
  return *map;
}

JavaStringArray& ArrayArg(const JavaArgs& args, std::size_t index) {
  if (index >= args.size()) throw JavaException("missing array argument", "java.lang.IllegalArgumentException");
  // Null when the argument is a value of another kind, such as a number; an object that holds no
  // array is caught by the test after it.
  const auto* object = std::get_if<JavaObject>(&args[index]);
  JavaStringArray* array = object ? object->native<JavaStringArray>() : nullptr;
  if (!array) throw JavaException("argument is not an array", "java.lang.IllegalArgumentException");
  return *array;
}

// `index` is the position in the argument list, not the array index itself. With length 3, the
// values 0 to 2 pass and 3 throws "index 3 out of bounds for length 3".
std::size_t IndexArg(const JavaArgs& args, std::size_t index, std::size_t length) {
  const int32_t i = JavaArg<int32_t>(args, index);
  // The sign is tested before the cast, since -1 as a size_t would be a huge number and the
  // message should show the value as given.
  if (i < 0 || static_cast<std::size_t>(i) >= length) {
    throw JavaException("index " + std::to_string(i) + " out of bounds for length " + std::to_string(length),
                        "java.lang.ArrayIndexOutOfBoundsException");
  }
  return static_cast<std::size_t>(i);
}

}  // namespace

void JavaBuiltins::RegisterInto(JavaBridge& bridge) {
  JavaClassDef map(kHashMap);
  map.SetConstructor([](const JavaArgs& args) {
       if (!args.empty() && JavaArg<int32_t>(args, 0) < 0)
         throw JavaException("negative capacity", "java.lang.IllegalArgumentException");
       // The capacity is only checked for its sign; the map starts out empty whatever its value.
       return JavaObject::Wrap(kHashMap, std::make_shared<JavaMap>());
     })
      .Method("put",
              [](JavaObject& self, const JavaArgs& args) -> JavaValue {
                JavaMap& m = MapOf(self);
                const std::string key = JavaArg<std::string>(args, 0);
                // Must be asked before Put, after which the key is present in any case. It lets
                // the first put of a key return null and a later one return the value it replaced,
                // even when that value is "".
                const bool had = m.ContainsKey(key);
                std::string previous = m.Put(key, JavaArg<std::string>(args, 1));
                return had ? JavaValue{std::move(previous)} : JavaValue{};
              })
      .Method("get",
              [](JavaObject& self, const JavaArgs& args) -> JavaValue {
                JavaMap& m = MapOf(self);
                const std::string key = JavaArg<std::string>(args, 0);
                // A missing key gives null, which keeps it apart from a key stored with an empty
                // value.
                return m.ContainsKey(key) ? JavaValue{m.Get(key)} : JavaValue{};
              })
      .Method("containsKey",
              [](JavaObject& self, const JavaArgs& args) -> JavaValue {
                return MapOf(self).ContainsKey(JavaArg<std::string>(args, 0));
              })
      .Method("size", [](JavaObject& self, const JavaArgs&) -> JavaValue {
        return static_cast<int32_t>(MapOf(self).size());
      });
  bridge.Register(std::move(map));

  JavaClassDef string(kString);
  string.SetConstructor([](const JavaArgs& args) {
    // Without an argument the string is empty, like Java's no-argument constructor.
    return JavaObject::Wrap(kString, std::make_shared<std::string>(args.empty() ? "" : JavaArg<std::string>(args, 0)));
  });
  bridge.Register(std::move(string));

  // newInstance(componentType, length): the component type may be given as the class name
  // or any object; only String arrays exist here, with every item "" at first.
  JavaClassDef array(kArray);
  array
      .Static("newInstance",
              [](const JavaArgs& args) -> JavaValue {
                if (!args.empty()) {
                  // Only a type given as text is compared; an argument of another kind passes
                  // without a check.
                  if (const auto* type = std::get_if<std::string>(&args[0]); type && *type != kString) {
                    throw JavaException("only String arrays are supported, not " + *type,
                                        "java.lang.IllegalArgumentException");
                  }
                }
                const int32_t length = JavaArg<int32_t>(args, 1);
                // Tested before the cast to size_t below, where a negative length would turn into
                // an enormous one.
                if (length < 0) throw JavaException("negative length", "java.lang.NegativeArraySizeException");
                return JavaObject::Wrap(kArray, std::make_shared<JavaStringArray>(static_cast<std::size_t>(length)));
              })
      .Static("set",
              [](const JavaArgs& args) -> JavaValue {
                JavaStringArray& a = ArrayArg(args, 0);
                // Writes into the native array that the argument refers to, not into a copy of its
                // items. IndexArg throws first when the index is out of range, so the subscript is
                // not reached.
                a[IndexArg(args, 1, a.size())] = JavaArg<std::string>(args, 2);
                return {};
              })
      .Static("get",
              [](const JavaArgs& args) -> JavaValue {
                JavaStringArray& a = ArrayArg(args, 0);
                return a[IndexArg(args, 1, a.size())];
              })
      .Static("getLength", [](const JavaArgs& args) -> JavaValue {
        // Java's int has 32 bits, so the size is narrowed to match.
        return static_cast<int32_t>(ArrayArg(args, 0).size());
      });
  bridge.Register(std::move(array));
}

}  // namespace platform
