/*
 * Builds P-256 keys and X.509 certificates in memory with OpenSSL and hands them out as PEM text.
 * The constructor makes a self-signed root and keeps its key and certificate until destruction,
 * because each later Issue signs with that key and copies the issuer name and key identifier from
 * that certificate. Certificates are filled in first and signed last, since the signature covers
 * the names and extensions. OpenSSL calls that go through check throw std::runtime_error on
 * failure.
 */
#include "client/net/testing/test_certs.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace net::testing {
namespace {

// Test set-up has no error path of its own: a failure here is a broken test
// machine, reported loudly.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// The context tells OpenSSL which certificates to read: "hash" derives from the subject's public
// key, "keyid:always" from the issuer's key identifier. Both must therefore be in place before the
// call that needs them.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext != nullptr, value.c_str());
  // X509_add_ext stores its own copy, so ext is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate with no issuer, which the caller must complete, sign and free.
X509* newCert(EVP_PKEY* key, const char* commonName, long serial) {
  X509* cert = X509_new();
  check(cert != nullptr, "X509_new");
  // Version numbers count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from an hour ago until a day ahead, so a slightly slow clock still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

std::string pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own buffer, so the text is copied before BIO_free.
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

std::string pem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

}  // namespace

struct TestCA::Keys {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
};

TestCA::TestCA() : keys_(new Keys) {
  keys_->key = EVP_EC_gen("P-256");
  check(keys_->key != nullptr, "CA key");
  keys_->cert = newCert(keys_->key, "Kolta test CA", 1);
  // Subject and issuer are the same name, which makes this a self-signed root.
  X509_set_issuer_name(keys_->cert, X509_get_subject_name(keys_->cert));
  addExtension(keys_->cert, keys_->cert, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(keys_->cert, keys_->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(keys_->cert, keys_->cert, NID_subject_key_identifier, "hash");
  check(X509_sign(keys_->cert, keys_->key, EVP_sha256()) > 0, "CA signature");
  rootPEM_ = pem(keys_->cert);
}

TestCA::~TestCA() {
  X509_free(keys_->cert);
  EVP_PKEY_free(keys_->key);
  delete keys_;
}

Identity TestCA::Issue(const std::vector<std::string>& names) const {
  // Shared by all authorities and atomic, so concurrent calls get distinct serials; the first one
  // issued is 101, clear of the root's 1.
  static std::atomic<long> serial{100};
  EVP_PKEY* key = EVP_EC_gen("P-256");
  check(key != nullptr, "server key");
  X509* cert = newCert(key, "Kolta test server", ++serial);
  X509_set_issuer_name(cert, X509_get_subject_name(keys_->cert));
  std::string san;
  for (const std::string& n : names) san += (san.empty() ? "" : ",") + n;
  addExtension(cert, keys_->cert, NID_basic_constraints, "critical,CA:FALSE");
  addExtension(cert, keys_->cert, NID_ext_key_usage, "serverAuth");
  addExtension(cert, keys_->cert, NID_authority_key_identifier, "keyid:always");
  addExtension(cert, keys_->cert, NID_subject_alt_name, san);
  check(X509_sign(cert, keys_->key, EVP_sha256()) > 0, "server signature");
  Identity id{pem(cert) + rootPEM_, pem(key)};
  X509_free(cert);
  EVP_PKEY_free(key);
  return id;
}

}  // namespace net::testing
