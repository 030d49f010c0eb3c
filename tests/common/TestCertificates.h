// Throwaway certificates made at test time, so no private key is ever committed: a certificate
// authority of its own and a server certificate it signed, made out to 127.0.0.1 and localhost.
#pragma once

#include <string>

namespace commontest {

struct TestCertificates {
    std::string caFile;    // the authority's certificate (PEM): what a client trusts
    std::string certFile;  // the server's certificate (PEM)
    std::string keyFile;   // the server's private key (PEM, mode 0600)
};

// Writes ca.pem, cert.pem and key.pem into `folder` (created when missing). Each call makes new
// keys, so two calls give two authorities that do not trust each other's certificates. Throws
// std::runtime_error naming the step that failed.
TestCertificates makeTestCertificates(const std::string& folder);

}  // namespace commontest
