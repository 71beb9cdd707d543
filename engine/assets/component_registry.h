#pragma once
// Maps a component type name used in templates ("Text", "Button", ...) to a
// factory and its property setters, so object trees can be described as data.
//
//   ComponentRegistry::Instance().Register<Text>("Text").Property(
//       "text", [](Text& t, const Json& v) { t.SetText(TemplateValue::ReadString(v)); });
//
// Setters read their value with TemplateValue (engine/assets/template_value.h);
// one that throws leaves the component's default, and the loader logs it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template_value.h"
#include "engine/core/component.h"

namespace eng {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Setter = std::function<void(Component&, const Json&)>;

  struct Type {
    Factory factory;
    std::map<std::string, Setter, std::less<>> setters;
  };

  template <class T>
  class TypeBuilder {
   public:
    explicit TypeBuilder(Type& type) : type_(&type) {}
    TypeBuilder& Property(std::string name, std::function<void(T&, const Json&)> setter) {
      type_->setters[std::move(name)] = [setter = std::move(setter)](Component& c, const Json& v) {
        setter(static_cast<T&>(c), v);
      };
      return *this;
    }

   private:
    Type* type_;
  };

  static ComponentRegistry& Instance();

  template <class T>
  TypeBuilder<T> Register(std::string name) {
    Type& type = types_[std::move(name)];
    type.factory = [] { return std::make_unique<T>(); };
    type.setters.clear();
    return TypeBuilder<T>(type);
  }

  bool Has(std::string_view name) const { return types_.find(name) != types_.end(); }
  const Type* Find(std::string_view name) const;

 private:
  std::map<std::string, Type, std::less<>> types_;
};

}  // namespace eng
